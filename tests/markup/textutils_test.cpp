/*
 * Checks number padding and the freeing of object lists, using objects that report their own
 * destruction.
 */
#include "markup/textutils.h"

#include "testsupport/qtprinters.h"

#include <QList>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

TEST(TextUtils, PadNumber)
{
    // The width includes the minus sign, so -7 in 4 places is -007, and a longer number is not
    // cut. The smallest qint64 has no positive counterpart, so it cannot simply be negated first.
    const std::tuple<qint64, int, const char*> cases[] = {
        {5, 3, "005"},
        {1234, 2, "1234"},
        {0, 0, "0"},
        {-7, 4, "-007"},
        {std::numeric_limits<qint64>::min(), 0, "-9223372036854775808"},
    };
    for (const auto& [value, width, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(PadNumber(value, width), QString::fromUtf8(expected));
    }
}

// Records its number when freed and looks at its list, which must no longer hold it.
struct TTracked
{
    // Both freed and list are only referred to, so they must outlive the object.
    TTracked(int number, std::vector<int>& freed, const QList<TTracked*>* list = nullptr)
        : number(number), freed(freed), list(list)
    {
    }
    ~TTracked()
    {
        freed.push_back(number);
        if (list) {
            EXPECT_FALSE(list->contains(this));
        }
    }
    int number;
    std::vector<int>& freed;
    const QList<TTracked*>* list;
};

TEST(TextUtils, FreeObjectsFreesLastFirst)
{
    std::vector<int> freed;
    QList<TTracked*> raw;
    for (int i = 1; i <= 3; ++i)
        raw.append(new TTracked(i, freed, &raw));
    FreeObjects(raw);
    EXPECT_TRUE(raw.isEmpty());
    EXPECT_EQ(freed, (std::vector<int>{3, 2, 1}));

    freed.clear();
    // No list is passed here, as TTracked can only search a QList of raw pointers.
    std::vector<std::unique_ptr<TTracked>> owned;
    for (int i = 1; i <= 3; ++i)
        owned.push_back(std::make_unique<TTracked>(i, freed));
    FreeObjects(owned);
    EXPECT_TRUE(owned.empty());
    EXPECT_EQ(freed, (std::vector<int>{3, 2, 1}));
}

} // namespace
