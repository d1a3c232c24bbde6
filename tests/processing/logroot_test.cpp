/*
 * Checks how a log root turns messages into text and links into actions. Messages added to its
 * TElementMessages pass the settings' filter and become lines made of a sign element, text and
 * link portions; Lines() turns these back into strings that can be compared. Link targets carry a
 * leading letter that picks the hook to call: elements, file or settings page. TShownLog puts the
 * root on a read-only sheet and counts change notices. The beep hook and the settings page opener
 * are global, so the test that sets them must reset them.
 */
#include "elements/dropdown.h"
#include "elements/scheme.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "processing/logroot.h"
#include "processing/logsettings.h"
#include "processing/logsign.h"
#include "render/imagelist.h"
#include "render/sheetsettings.h"
#include "textor/paragraph.h"
#include "textor/textattributes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A log scheme whose root lies on a sheet, as a document shows it.
struct TShownLog
{
    // Members are destroyed in reverse order, so both settings objects outlive the scheme and the
    // sheet that were given pointers to them.
    TLogSettings settings{nullptr};
    TSheetSettings sheetSettings{nullptr};
    std::unique_ptr<TScheme> scheme =
        std::make_unique<TScheme>(&TLogRoot::Class(), QStringLiteral("Log"));
    std::unique_ptr<TSheet> sheet;
    // Raised by each call of the messages-changed callback, so tests can tell one notice from
    // several.
    int changes = 0;

    TShownLog()
    {
        // Settings and callback are set before the first message arrives, so the filter and the
        // count apply from the start.
        Log().SetSettings(&settings);
        Log().SetOnMessagesChanged([this](TLogRoot&) { ++changes; });
        sheet = std::make_unique<TSheet>(scheme.get(), &sheetSettings);
        // The width is limited to 600 while the height may grow with the number of lines.
        sheet->SetMaxSize(QSize(600, TSheet::kUnlimited));
        Log().SetVisualParent(&sheet->SheetElement());
        sheet->SetReadOnly(true);
        sheet->Rearrange(true);
    }
    ~TShownLog()
    {
        // The root belongs to the scheme and outlives the sheet, so it must let go of the sheet's
        // element before the sheet is destroyed.
        Log().SetVisualParent(nullptr);
        sheet.reset();
    }

    // The cast holds because the scheme is created with TLogRoot::Class() as its root class.
    TLogRoot& Log() const { return *static_cast<TLogRoot*>(scheme->Root()); }

    // The runs of one line: a sign as "<sign N>", text as it stands, a link as
    // "[text -> target]".
    std::vector<QString> Lines() const
    {
        std::vector<QString> lines;
        for (TParagraph* paragraph = Log().Textor().FirstParagraph(); paragraph;
             paragraph = paragraph->Next()) {
            QString line;
            for (TPortion* portion = paragraph->FirstPortion(); portion; portion = portion->Next()) {
                if (portion->Kind() == TPortionKind::Element) {
                    // An element portion holds no text, so the root is asked for the element
                    // behind it. Anything other than a sign shows as "<?>" and makes the
                    // comparison fail visibly.
                    auto* sign = dynamic_cast<TElement_Sign*>(
                        Log().ElementOfPortion(portion));
                    line += sign ? QStringLiteral("<sign %1>").arg(sign->Kind())
                                 : QStringLiteral("<?>");
                    continue;
                }
                // Portions that are neither elements nor text leave no trace in the line, so these
                // comparisons cannot notice them.
                if (portion->Kind() != TPortionKind::Text)
                    continue;
                const QString& text = static_cast<TTextPortion*>(portion)->Text();
                const TTextAttributesRef attributes = portion->Attributes();
                if (attributes && attributes->IsLink())
                    line += QStringLiteral("[%1 -> %2]").arg(text, attributes->LinkTarget());
                else
                    line += text;
            }
            lines.push_back(line);
        }
        return lines;
    }

    // Searches in reading order and answers null when no portion is a link, which callers must
    // check before using the result.
    TPortion* FirstLinkPortion() const
    {
        for (TParagraph* paragraph = Log().Textor().FirstParagraph(); paragraph;
             paragraph = paragraph->Next())
            for (TPortion* portion = paragraph->FirstPortion(); portion; portion = portion->Next())
                if (portion->Attributes() && portion->Attributes()->IsLink())
                    return portion;
        return nullptr;
    }
};

// Looks at the direct children of the log alone; each comparison adds 1 for a sign and 0 for
// another node.
int SignCount(const TLogRoot& log)
{
    int count = 0;
    for (TNode* node = log.FirstChild(); node; node = node->NextSibling())
        count += dynamic_cast<TElement_Sign*>(node) != nullptr;
    return count;
}

} // namespace

TEST(LogRoot, ShowsEveryMessageOnItsOwnLineWithItsSignAndLinks)
{
    TShownLog shown;
    TElementMessages& messages = shown.Log().Messages();
    messages.AddText(TMessageLevel::Information, QStringLiteral("Generation started"));
    messages.AddElementLink(TMessageLevel::Hint, QStringLiteral("See [this] here"),
                            QStringLiteral("12,13"));
    messages.AddFileLink(TMessageLevel::Warning, QStringLiteral("File [out.html] replaced"),
                         QStringLiteral("/tmp/out.html"));
    messages.AddSettingsLink(TMessageLevel::Error, QStringLiteral("[Settings] refused"),
                             QStringLiteral("Log"));
    messages.AddElementLink(TMessageLevel::Missing, QStringLiteral("The value must be [set]"),
                            QStringLiteral("7"));
    messages.AddElementLink(TMessageLevel::Invalid, QStringLiteral("Unsupported"),
                            QStringLiteral("8"));

    // An information line has no sign, so six messages make five signs. The bracketed words become
    // the link; "Unsupported" has no brackets, so the whole text does. The target is the kind's
    // letter followed by the given string: "12,13" becomes "E12,13" and "Log" becomes "SLog".
    const std::vector<QString> expected = {
        QStringLiteral("Generation started"),
        QStringLiteral("<sign 1> See [this -> E12,13] here"),
        QStringLiteral("<sign 2> File [out.html -> F/tmp/out.html] replaced"),
        QStringLiteral("<sign 3> [Settings -> SLog] refused"),
        QStringLiteral("<sign 4> The value must be [set -> E7]"),
        QStringLiteral("<sign 5> [Unsupported -> E8]"),
    };
    EXPECT_EQ(shown.Lines(), expected);
    EXPECT_EQ(messages.Count(), 6);
    EXPECT_EQ(shown.changes, 6);
    EXPECT_EQ(SignCount(shown.Log()), 5);
}

TEST(LogRoot, SignPicturesFollowTheLevel)
{
    // Each pair is a sign kind and its picture, where -1 means none. Kinds 4 and 5 share picture 1
    // with kind 2, so three pictures serve five kinds, and the values 0, 6 and -1 give no picture.
    const std::vector<std::pair<int, int>> cases = {{0, -1}, {1, 0}, {2, 1}, {3, 2},
                                                     {4, 1}, {5, 1}, {6, -1}, {-1, -1}};
    for (const auto& [kind, image] : cases)
        EXPECT_EQ(TElement_Sign::ImageIndexOf(kind), image) << "kind " << kind;
    EXPECT_EQ(LogImages().Count(), 3);
    EXPECT_EQ(LogImages().Size(), QSize(9, 9));
}

TEST(LogRoot, SettingsKeepLesserMessagesOut)
{
    TShownLog shown;
    shown.settings.WriteInformation().SetValue(false);
    shown.settings.WriteHints().SetValue(false);
    shown.settings.WriteWarnings().SetValue(false);
    TElementMessages& messages = shown.Log().Messages();
    // Levels 0 to 2 are switched off and 3 to 5 have no switch set here, so three of the six
    // messages remain. Refused messages are missing from Count() too, not merely hidden from the
    // text.
    for (int level = 0; level <= 5; ++level)
        messages.AddText(TMessageLevel(level), QStringLiteral("level %1").arg(level));
    EXPECT_EQ(messages.Count(), 3);
    const std::vector<QString> expected = {QStringLiteral("<sign 3> level 3"),
                                           QStringLiteral("<sign 4> level 4"),
                                           QStringLiteral("<sign 5> level 5")};
    EXPECT_EQ(shown.Lines(), expected);

    // The filter works when a message is added: turning information on again brings back nothing
    // refused before, so the count goes from 3 to 4.
    shown.settings.WriteInformation().SetValue(true);
    messages.AddText(TMessageLevel::Information, QStringLiteral("shown again"));
    EXPECT_EQ(messages.Count(), 4);
}

TEST(LogRoot, ClearEmptiesTheTextAndTellsTheWindow)
{
    TShownLog shown;
    TElementMessages& messages = shown.Log().Messages();
    messages.AddText(TMessageLevel::Error, QStringLiteral("first"));
    messages.AddText(TMessageLevel::Warning, QStringLiteral("second"));
    // Taken after both messages, so the later check shows that Clear() sends one notice for the
    // whole list and not one per message.
    const int before = shown.changes;
    messages.Clear();
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_TRUE(shown.Log().Text().isEmpty());
    EXPECT_EQ(SignCount(shown.Log()), 0);
    EXPECT_EQ(shown.changes, before + 1);

    // The next message starts on the first line again.
    messages.AddText(TMessageLevel::Hint, QStringLiteral("third"));
    EXPECT_EQ(shown.Lines(), std::vector<QString>{QStringLiteral("<sign 1> third")});
}

TEST(LogRoot, LinksLeadToTheirHooks)
{
    TShownLog shown;
    QList<qint32> shownIds;
    QString openedFile;
    int beeps = 0;
    shown.Log().SetOnShowElements([&](const QList<qint32>& ids) { shownIds = ids; });
    shown.Log().SetOnOpenFile([&](const QString& file) { openedFile = file; });
    SetBeepHook([&] { ++beeps; });

    // Of the parts between the commas only 12 and 13 come through as ids; neither "x" nor "14 15"
    // yields one.
    shown.Log().OpenTarget(QStringLiteral("E12,13,x,14 15"));
    EXPECT_EQ(shownIds, (QList<qint32>{12, 13}));
    // Only the leading F is cut off, so the path keeps its own slash.
    shown.Log().OpenTarget(QStringLiteral("F/home/user/doc.tsl"));
    EXPECT_EQ(openedFile, QStringLiteral("/home/user/doc.tsl"));

    // A settings link without an opener only beeps.
    ASSERT_FALSE(TLogRoot::HasSettingsPageOpener());
    shown.Log().OpenTarget(QStringLiteral("SLog"));
    EXPECT_EQ(beeps, 1);
    QString page;
    TLogRoot::SetSettingsPageOpener([&](const QString& key) { page = key; });
    // With an opener set, the page key arrives without its S and the beep count stays at 1.
    shown.Log().OpenTarget(QStringLiteral("SLog"));
    EXPECT_EQ(page, QStringLiteral("Log"));
    EXPECT_EQ(beeps, 1);
    // Both hooks refer to local variables of this test, so they must be gone before it returns.
    TLogRoot::SetSettingsPageOpener(nullptr);
    SetBeepHook(nullptr);
}

TEST(LogRoot, AFollowedLinkLooksVisited)
{
    TShownLog shown;
    QList<qint32> shownIds;
    shown.Log().SetOnShowElements([&](const QList<qint32>& ids) { shownIds = ids; });
    shown.Log().Messages().AddElementLink(TMessageLevel::Error,
                                          QStringLiteral("The value must be [set]"),
                                          QStringLiteral("42"));
    TPortion* link = shown.FirstLinkPortion();
    ASSERT_NE(link, nullptr);
    shown.Log().FollowLink(TTextPiece{link->Paragraph(), link, 0, 1});
    EXPECT_EQ(shownIds, QList<qint32>{42});

    // The link is looked up again, so the checks do not rely on the earlier portion surviving the
    // change of its attributes.
    link = shown.FirstLinkPortion();
    ASSERT_NE(link, nullptr);
    const auto* rich = dynamic_cast<const TRichTextAttributes*>(link->Attributes().get());
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->Color(), TLogRoot::kVisitedColor);
    // Only the look changes: the target stays in place, so the link can be followed again.
    EXPECT_EQ(rich->LinkTarget(), QStringLiteral("E42"));
}

TEST(LogRoot, ReadOnlyLogRefusesTyping)
{
    TShownLog shown;
    shown.Log().Messages().AddText(TMessageLevel::Error, QStringLiteral("kept"));
    shown.sheet->SetFocused(&shown.Log());
    ASSERT_TRUE(shown.Log().IsReadOnly());
    // Editing is switched on deliberately, so that it is the read-only state which has to refuse
    // the input. The return character and both delete keys are tried too, since each would alter
    // the line in another way.
    shown.Log().SetEditing(true);
    for (const QChar character : QStringLiteral("typed\r"))
        shown.Log().KeyPress(character);
    shown.Log().KeyDown(TKey::Backspace, 0);
    shown.Log().KeyDown(TKey::Delete, 0);
    EXPECT_EQ(shown.Lines(), std::vector<QString>{QStringLiteral("<sign 3> kept")});
}
