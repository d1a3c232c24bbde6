/*
 * Checks how the naming settings turn a base text into a proposed name, and how they are written
 * to and read from knots. ProposeName gets the base, the caller's wish for a number and a callback
 * that tells whether a candidate is taken; it tries candidates until one is free.
 */
#include "naming/namingsettings.h"

#include "markup/knot.h"
#include "testsupport/qtprinters.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(NamingSettings, EveryKeyShapesTheProposedName)
{
    struct Case
    {
        const char* name;
        const char* base;
        // The first candidate has a number only if both this and fillNumberFirst are true.
        // Otherwise the bare base is tried first, and counting goes on from 2: "Text", then
        // "Text2".
        bool numberFirst;
        bool fillNumberFirst = true;
        // Separates words and the number, but nothing is put in front of a number that stands
        // alone: an empty base gives "1".
        bool underscore = false;
        // The least number of digits, filled up with zeros: 3 turns 1 into "001".
        int digits = 1;
        // The rows give the mode as a plain number. Mode 3 lowers the first letter of "Page" but
        // leaves "HTMLPage", which starts with a run of capitals.
        int mode = TNamingSettings::fmDefault;
        // Compared with case: for "Text" with two digits, "Text01" is what blocks the first
        // number, not "text01".
        QSet<QString> taken = {};
        const char* expected = "";
    } const cases[] = {
        {"defaults", "Text", true, true, false, 1, 0, {}, "Text1"},
        {"next number", "Text", true, true, false, 1, 0, {"Text1"}, "Text2"},
        {"number first off", "Text", true, false, false, 1, 0, {}, "Text"},
        {"then from two", "Text", true, false, false, 1, 0, {"Text"}, "Text2"},
        {"caller wants no number", "Text", false, true, false, 1, 0, {}, "Text"},
        {"digits and underscore", "Text", true, true, true, 3, 0, {}, "Text_001"},
        {"words split", "TextElement", true, true, true, 1, 0, {}, "Text_Element_1"},
        {"runs of capitals", "ExtraHTMLPage", false, true, true, 1, 0, {}, "Extra_HTML_Page"},
        {"upper", "TextElement", false, true, true, 1, 1, {}, "TEXT_ELEMENT"},
        {"lower", "TextElement", false, true, false, 1, 2, {}, "textelement"},
        {"lower camel case", "Page", false, true, false, 1, 3, {}, "page"},
        {"capitals stay", "HTMLPage", false, true, false, 1, 3, {}, "HTMLPage"},
        {"taken exactly", "Text", true, true, false, 2, 0, {"text01", "Text01"}, "Text02"},
        {"empty base", "", true, true, true, 1, 0, {}, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New settings for each row, so no value carries over to the next.
        TNamingSettings settings(nullptr);
        settings.FillNumberFirst().SetValue(c.fillNumberFirst);
        settings.FillUnderscore().SetValue(c.underscore);
        settings.FillDigits().SetValue(c.digits);
        settings.FillMode().SetValue(c.mode);
        EXPECT_EQ(
            settings.ProposeName(QString::fromLatin1(c.base), c.numberFirst,
                                 [&c](const QString& name) { return c.taken.contains(name); }),
            QString::fromLatin1(c.expected));
    }
}

TEST(NamingSettings, DefaultsWriteNothingAndDigitsReadOutsideTheirRangeAreClamped)
{
    TNamingSettings settings(nullptr);
    EXPECT_TRUE(settings.FillEnabled().Value());
    EXPECT_TRUE(settings.FillMode().IsDefault());
    EXPECT_EQ(settings.FillMode().Choices(), QStringList({"", "Upper", "Lower", "Extra"}));
    TKnot parent;
    settings.SaveTo(parent);
    const TKnot* written = parent.FindKnot(u"Naming");
    // The knot may be absent or empty; either way no default value was written.
    EXPECT_TRUE(!written || written->IsEmpty());

    TKnot knot;
    // The value "extra" is matched with the choice "Extra" regardless of case, and 0 digits is
    // raised to 1.
    knot.ParseText(QStringLiteral("<s><Naming><FillDigits Value=0/><FillMode Value=extra/>"
                                  "<FillUnderscore Value=1/></Naming></s>"));
    settings.LoadFrom(knot);
    EXPECT_EQ(settings.FillDigits().Value(), 1);
    EXPECT_EQ(settings.FillMode().Value(), TNamingSettings::fmExtra);
    EXPECT_TRUE(settings.FillUnderscore().Value());
    knot.ParseText(QStringLiteral("<s><Naming><FillDigits Value=40/></Naming></s>"));
    settings.LoadFrom(knot);
    // The upper end of the range: 40 is cut to 12.
    EXPECT_EQ(settings.FillDigits().Value(), 12);
    EXPECT_EQ(&NamingSettings(), &NamingSettings());
}

} // namespace
