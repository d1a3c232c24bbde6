// Inputs the knot fuzzer found or that pin down its property: each is read,
// written, read and written again in-process, as the fuzzer does.

#include "knot_roundtrip.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <span>
#include <vector>

void PrintTo(TRoundTripVerdict verdict, std::ostream* os)
{
    *os << RoundTripVerdictName(verdict);
}

namespace {

constexpr TKnotOptions kSkipSameLineList = koList | koSkipEmpty | koSameLine;
// Every option set the fuzzer uses.
constexpr std::optional<TKnotOptions> kEveryOptionSet;

struct RoundTripCase
{
    const char* name;
    QByteArray input;
    std::optional<TKnotOptions> options;
    TRoundTripVerdict verdict;
};

TEST(KnotRoundTripRegression, KeepsThePropertyOrExcludesOnPurpose)
{
    const RoundTripCase cases[] = {
        // Found by the fuzzer: a skipped empty sibling with koSameLine took away
        // the line break after the knot before it, so "</r>" ended that line.
        {"skipped same-line sibling", "<r><a x=\"1\"/><e/></r>", kSkipSameLineList,
         TRoundTripVerdict::Stable},
        {"skipped same-line sibling in the settings seed",
         "<Settings Flag=>\r\n\t<Recent Count=2>\r\n\t\t<File Name=\"a b.tsl\"/>\r\n\t"
         "</Recent>\r\n\t<Group/>\r\n</Settings>\r\n",
         kSkipSameLineList, TRoundTripVerdict::Stable},

        // Values that are decoded once and must be written so that they stay so.
        {"escaped reference", "<a v=\"a&amp;lt;b\" w=\"&#38;#65;\" x=\"&amp;amp;\"/>",
         kEveryOptionSet, TRoundTripVerdict::Stable},
        {"quotes", "<a v=\"&quot;&quot;\" w=\"x\"\"y\" q=\"\"\"\" r=\"\"\"\"\"\"/>",
         kEveryOptionSet, TRoundTripVerdict::Stable},
        {"controls and delimiters", "<a v=\"&#1;&#9;&#10;&#13; /<>=&gt;\" w=&#0;/>",
         kEveryOptionSet, TRoundTripVerdict::Stable},
        {"unpaired surrogate", "<a v=\"&#55296;\" w=\"&#56832;&#55357;\"/>", kEveryOptionSet,
         TRoundTripVerdict::Stable},
        // Found by the fuzzer: a U+FEFF at the start of a piece of text is text,
        // not a byte-order mark to drop.
        {"U+FEFF in values",
         "\xEF\xBB\xBF<a v=\"q&amp;\xEF\xBB\xBF&lt;\" w=\"\xEF\xBB\xBFx\" "
         "x=\"\xEF\xBB\xBF&amp;\"/>",
         kEveryOptionSet, TRoundTripVerdict::Stable},
        {"ampersands that are no references", "<a v=\"&x&#1;\" w=\"&#;\" x=\"&#x;&\"/>",
         kEveryOptionSet, TRoundTripVerdict::Stable},
        {"cut-off start tag", "<a x=\"1\"<b y=2>", kEveryOptionSet, TRoundTripVerdict::Stable},

        // The exclusions, each next to the same tree where it does not apply.
        {"knot without name", "<a>< /></a>", 0, TRoundTripVerdict::Excluded},
        // A mismatched end tag is read as a child, which has no name.
        {"crossed end tags", "<a><b></a></b>", 0, TRoundTripVerdict::Excluded},
        {"root read as declaration", "<?x?><?r/>", 0, TRoundTripVerdict::Excluded},
        {"child named like a declaration", "<r><?x/></r>", 0, TRoundTripVerdict::Stable},
        {"empty value unquoted", "<a x=\"\"/>", koUnquoted, TRoundTripVerdict::Excluded},
        {"empty value quoted", "<a x=\"\"/>", 0, TRoundTripVerdict::Stable},
        {"children all skipped", "<a x=\"1\"><e/><f><g/></f></a>", koSkipEmpty,
         TRoundTripVerdict::Excluded},
        {"children all kept", "<a x=\"1\"><e/><f><g/></f></a>", 0, TRoundTripVerdict::Stable},
        {"list whose items are skipped", "<r a=\"1\"><l><i/></l></r>", koList | koSkipEmpty,
         TRoundTripVerdict::Excluded},
        {"nameless knot that is skipped", "<r a=\"1\"><k y=\"1\"/>< ></r>", koSkipEmpty,
         TRoundTripVerdict::Stable},
    };
    for (const RoundTripCase& c : cases) {
        const std::span<const TKnotOptions> all = RoundTripOptionSets();
        const std::vector<TKnotOptions> optionSets =
            c.options ? std::vector<TKnotOptions>{*c.options}
                      : std::vector<TKnotOptions>(all.begin(), all.end());
        for (const TKnotOptions options : optionSets) {
            SCOPED_TRACE(testing::Message() << c.name << ", options " << options);
            const TRoundTripResult result = CheckKnotRoundTrip(c.input, options);
            EXPECT_EQ(result.verdict, c.verdict) << result.exclusion.toStdString();
            EXPECT_EQ(result.secondWrite.toStdString(), result.firstWrite.toStdString());
        }
    }
}

} // namespace
