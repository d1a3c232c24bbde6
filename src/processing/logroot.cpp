/*
 * Turns messages into a growing text with links. Callbacks of the message list drive it: a message
 * is filtered by level, built as a small knot tree and read into the text by the scheme loader, as
 * stored content would be. A link's target starts with one character for its kind, which
 * RunAttributes puts there and OpenTarget uses to choose a hook. Following a link may change the
 * log, so a flag set by ValueChanged decides whether the clicked piece can still be recoloured.
 */
#include "processing/logroot.h"

#include "elements/dropdown.h"
#include "elements/elementclass.h"
#include "elements/paletteitems.h"
#include "elements/schemefiler.h"
#include "elements/sheet.h"
#include "markup/colortext.h"
#include "markup/knot.h"
#include "processing/logsettings.h"
#include "processing/logsign.h"
#include "textor/textattributes.h"

#include <QFontDatabase>

namespace {

constexpr TColor kLinkColor = MakeColor(0, 0, 255);

// A local static is built on first use, so the opener can be set during start-up whatever the
// order of initialization. All logs share it.
TLogRoot::TSettingsPageOpener& SettingsPageOpener()
{
    static TLogRoot::TSettingsPageOpener opener;
    return opener;
}

// The text attributes of every log: the system's message font.
const TTextAttributesRef& LogTextAttributes()
{
    // Made once and shared by the logs, so a later change of the system font is not picked up.
    // pointSize() is -1 for a font sized in pixels; 9 is used then.
    static const TTextAttributesRef attributes = [] {
        const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        const int size = font.pointSize() > 0 ? font.pointSize() : 9;
        return TTextAttributesRef(TRichTextAttributes::Make(font.family(), size));
    }();
    return attributes;
}

// Attributes that are not rich text get no colour or underline but still become a working link.
TTextAttributesRef LinkAttributes(const TTextAttributesRef& base, const QString& target)
{
    return ChangedAttributes<TTextAttributes>(base.get(), [&target](TTextAttributes& value) {
        if (auto* rich = dynamic_cast<TRichTextAttributes*>(&value)) {
            rich->SetColor(kLinkColor);
            rich->SetStyle(rich->Style() | fsUnderline);
        }
        value.SetIsLink(true);
        value.SetLinkTarget(target);
    });
}

const QString kCharsName = QStringLiteral("Chars");
const QString kValueName = QStringLiteral("Value");

} // namespace

TESSEL_CONCRETE_ELEMENT_CLASS(TLogRoot, TTextorElement)

TLogRoot::TLogRoot(TScheme* scheme) : TTextorElement(scheme)
{
    SetBehaviour(Behaviour() | tbContent | tbNoWhitespaceMarks | tbUnlimitedWidth |
                 tbStretchWidth | tbFillParentHeight);
    SetCharOptions(tcoLines);
    // Code that fills or empties the log works on the message list; these callbacks bring the text
    // into step with it.
    m_messages.SetOnAdding(
        [this](TElementMessages&, const TElementMessage& message) { return OnAdding(message); });
    m_messages.SetOnAdded(
        [this](TElementMessages&, const TElementMessage& message) { OnAdded(message); });
    m_messages.SetOnCleared([this](TElementMessages&) { OnCleared(); });
}

TLogRoot::~TLogRoot()
{
    // The list outlives nothing that could call back into a half-destroyed log.
    m_messages.SetOnAdding(nullptr);
    m_messages.SetOnAdded(nullptr);
    m_messages.SetOnCleared(nullptr);
}

const TLogSettings& TLogRoot::Settings() const
{
    // A log without settings of its own follows the common ones, read anew on each call.
    return m_settings ? *m_settings : LogSettings();
}

// Leaves the settings page opener alone, because it belongs to all logs and not to this one.
void TLogRoot::ClearHooks()
{
    m_onMessagesChanged = nullptr;
    m_onShowElements = nullptr;
    m_onOpenFile = nullptr;
}

void TLogRoot::SetSettingsPageOpener(TSettingsPageOpener opener)
{
    SettingsPageOpener() = std::move(opener);
}

bool TLogRoot::HasSettingsPageOpener()
{
    return bool(SettingsPageOpener());
}

// Parts that are not whole numbers in range are skipped, while order and duplicates are kept:
// "12,x,,7" gives 12 and 7.
QList<qint32> TLogRoot::ParseElementIds(const QString& text)
{
    QList<qint32> ids;
    for (QStringView part : QStringView(text).split(u',')) {
        bool ok = false;
        const qint32 id = part.toInt(&ok);
        if (ok)
            ids.append(id);
    }
    return ids;
}

void TLogRoot::CollectInsertableClasses(TElementClasses& classes)
{
    TTextorElement::CollectInsertableClasses(classes);
    // OnAdded puts a sign in front of messages above plain information, so the log has to list
    // that class as content.
    classes.push_back(&TElement_Sign::Class());
}

// The first attribute found wins, in the order file, elements, settings. A run with Elements
// "12,7" gets the elements character followed by "12,7" as its target; a run with none of them
// falls back to the base class.
TTextAttributesRef TLogRoot::RunAttributes(TKnot& charsKnot)
{
    const TTextAttributesRef base = TextAttributes();
    if (TKnotParam* file = charsKnot.FindAttribute(u"FileName"))
        return LinkAttributes(base, kFileTarget + file->AsText());
    if (TKnotParam* elements = charsKnot.FindAttribute(u"Elements"))
        return LinkAttributes(base, kElementsTarget + elements->AsText());
    if (TKnotParam* page = charsKnot.FindAttribute(u"Settings"))
        return LinkAttributes(base, kSettingsTarget + page->AsText());
    return TTextorElement::RunAttributes(charsKnot);
}

TTextAttributesRef TLogRoot::TextAttributes() const
{
    return LogTextAttributes();
}

bool TLogRoot::FrameThemeElement(TSheetThemeElement& element) const
{
    // The log lies on the sheet itself: no element frame.
    element = steSheet;
    return false;
}

void TLogRoot::GetInsets(QMargins& insets) const
{
    TTextorElement::GetInsets(insets);
    insets += QMargins(4, 2, 4, 2);
}

void TLogRoot::ValueChanged()
{
    TTextorElement::ValueChanged();
    // FollowLink clears this flag before it calls a hook and reads it afterwards.
    m_changedSinceLink = true;
}

bool TLogRoot::OnAdding(const TElementMessage& message) const
{
    return Settings().Accepts(message.level);
}

// Builds the message as knots first and loads them in one go, so signs, text and links pass
// through the same reader. It also works without a sheet; sound, update and scrolling are then
// left out.
void TLogRoot::OnAdded(const TElementMessage& message)
{
    TSheet* sheet = Sheet();
    if (sheet)
        PlaySheetSound(sheet, QStringLiteral("diLogMessageSound"));

    TKnot content(QStringLiteral("WeaverContent"));
    // The break goes before a message, not after it, so the log does not end in an empty line.
    // FirstChild covers content that has elements but no text.
    if (!Text().isEmpty() || FirstChild())
        content.AddKnot(QStringLiteral("Br"));
    if (message.level != TMessageLevel::Information) {
        // The sign stores the level's number as its kind, and a blank keeps it apart from the
        // text. Information messages get neither.
        content.AddKnot(TElement_Sign::Class().StorageName())
            ->WriteInteger(QStringLiteral("Kind"), int(message.level));
        content.AddKnot(kCharsName)->WriteString(kValueName, QStringLiteral(" "));
    }
    for (const TElementMessagePart& part : message.parts) {
        TKnot* chars = content.AddKnot(kCharsName);
        chars->WriteString(kValueName, part.text);
        // The attribute names written here must match those RunAttributes looks for, or the part
        // shows as plain text.
        switch (part.kind) {
        case TMessagePartKind::ElementLink:
            chars->WriteString(QStringLiteral("Elements"), part.parameter);
            break;
        case TMessagePartKind::FileLink:
            chars->WriteString(QStringLiteral("FileName"), part.parameter);
            break;
        case TMessagePartKind::SettingsLink:
            chars->WriteString(QStringLiteral("Settings"), part.parameter);
            break;
        case TMessagePartKind::Text:
            break;
        }
    }

    {
        // Optional because there may be no sheet. The block ends the update before the scroll
        // position is set and the hook is called.
        std::optional<TSheetUpdate> update;
        if (sheet)
            update.emplace(*sheet);
        TSchemeTextorInteractive* editor = Editor();
        // Must be read before loading, which moves the end of the text. The caret follows new
        // messages only if it stood at the end; a user who placed it elsewhere keeps the place.
        const bool caretAtEnd =
            editor && editor->Caret().Normalized() == Textor().TextEnd().Normalized();
        TSchemeLoader loader(Scheme(), nullptr, &content, 0, TFilerMode::Snapshot);
        ReadContent(loader, content);
        loader.Finish();
        // The editor is asked for again, as the pointer taken before loading may no longer hold.
        if (caretAtEnd && Editor())
            Editor()->SetCaret(Textor().TextEnd());
    }
    // Goes back to the left edge but keeps the height, since lines are not limited in width and
    // following the caret could leave the view shifted sideways.
    if (sheet)
        sheet->SetScrollPosition(QPoint(0, sheet->ScrollPosition().y()));
    MessagesChanged();
}

void TLogRoot::OnCleared()
{
    {
        std::optional<TSheetUpdate> update;
        if (Sheet())
            update.emplace(*Sheet());
        SetValue(QString());
    }
    // Called after the block has ended the update, so the hook sees the emptied log.
    MessagesChanged();
}

void TLogRoot::MessagesChanged()
{
    if (m_onMessagesChanged)
        m_onMessagesChanged(*this);
}

void TLogRoot::OpenTarget(const QString& target)
{
    // Also guards the reading of the first character below.
    if (target.isEmpty())
        return;
    const QString rest = target.mid(1);
    if (target[0] == kElementsTarget) {
        if (m_onShowElements)
            m_onShowElements(ParseElementIds(rest));
    } else if (target[0] == kFileTarget) {
        if (m_onOpenFile)
            m_onOpenFile(rest);
    } else if (target[0] == kSettingsTarget) {
        // A missing opener is answered with a beep, whereas the other two kinds do nothing without
        // their hook.
        if (const TSettingsPageOpener& opener = SettingsPageOpener())
            opener(rest);
        else
            SystemBeep();
    }
}

void TLogRoot::FollowLink(const TTextPiece& piece)
{
    TTextorElement::FollowLink(piece);
    // Cleared after the base class has run, so that just the changes made while the target is
    // opened count.
    m_changedSinceLink = false;
    if (!piece.portion || !piece.portion->Attributes() || !piece.portion->Attributes()->IsLink())
        return;
    // The hooks may change the log (a message box, a new message): the piece is
    // only used again when the text stayed as it was.
    const TTextAttributesRef attributes = piece.portion->Attributes();
    // The local reference keeps the attributes alive even if the hook clears the log and the
    // portion goes away.
    OpenTarget(attributes->LinkTarget());
    if (!m_changedSinceLink)
        MarkVisited(piece);
}

// Needs a piece whose portion and paragraph still exist, which FollowLink ensures by its flag.
// Does nothing for a link already in the visited colour.
void TLogRoot::MarkVisited(const TTextPiece& piece)
{
    const auto* rich = dynamic_cast<const TRichTextAttributes*>(piece.portion->Attributes().get());
    if (!rich || rich->Color() == kVisitedColor)
        return;
    const TTextAttributesRef visited =
        ChangedAttributes<TTextAttributes>(rich, [](TTextAttributes& value) {
            // The cast holds because the changed attributes start from rich ones, checked above.
            static_cast<TRichTextAttributes&>(value).SetColor(kVisitedColor);
        });
    TParagraph& paragraph = *piece.paragraph;
    // The portion is turned into offsets within its paragraph, since a range is needed to apply
    // attributes. A portion starting at offset 5 with length 3 gives the range 5 to 8.
    const int from = paragraph.OffsetOf(TTextPosition{&paragraph, piece.portion, 0});
    const int to = from + piece.portion->Length();
    const TTextorUpdate update(Textor());
    Textor().ApplyAttributes(
        TTextRange{paragraph.PositionAtOffset(from), paragraph.PositionAtOffset(to)},
        TParagraphBreak::Exclude, visited);
}

// Answers nullptr for a null scheme as well as for one whose root is not a log.
TLogRoot* LogRootOf(TScheme* scheme)
{
    return scheme ? dynamic_cast<TLogRoot*>(scheme->Root()) : nullptr;
}
