// The input and editing half of the text element: its edits as undoable
// operations, the interactive editor while it has the focus, the keys, the
// mouse, the clipboard and searching. Content, storage, layout and painting
// are in textorelement.cpp.
#include "textor/textorelement.h"
#include "textor/textorelement_p.h"

#include "elements/elementclass.h"
#include "elements/palette.h"
#include "elements/paletteitems.h"
#include "elements/schemefiler.h"
#include "elements/sheet.h"
#include "markup/knot.h"
#include "platform/shell.h"
#include "render/sheetcanvas.h"
#include "render/sheetsettings.h"
#include "textor/contentformat.h"
#include "textor/linkwords.h"
#include "textor/paragraph.h"
#include "textor/textorclipboard.h"
#include "textor/textoreditoperation.h"
#include "textor/textorinteractive.h"
#include "textor/textorsearch.h"

#include <algorithm>
#include <utility>

using namespace textorelement_p;

// --- editing -------------------------------------------------------------------------------

std::unique_ptr<TTextorEditOperation> TTextorElement::CreateEditOperation(bool)
{
    return std::make_unique<TTextorEditOperation>(*this);
}

// Turns a kind into three things: what goes, where content is put, and where its attributes are
// read. The starting value is an empty range at the text end, so TextEnd, and Range without a
// range, remove nothing and append.
TTextorElement::TReplaceTarget TTextorElement::TargetOf(TReplaceKind kind,
                                                        const TTextRange* range) const
{
    const TTextPosition end = m_textor->TextEnd();
    TReplaceTarget target{{end, end}, end, end};
    switch (kind) {
    case TReplaceKind::Selection:
        // Without an editor there is no selection: the content goes to the end.
        if (m_editor) {
            // SelectionRange is in text order, while the caret may stand at either edge of it, so
            // the insertion point and the attributes are taken from the caret itself.
            target.removed = m_editor->SelectionRange();
            target.insertAt = m_editor->Caret();
            target.attributesAt = m_editor->Caret();
        }
        break;
    case TReplaceKind::Range:
        // An explicit range reads its attributes at its finish, not at its start. With start equal
        // to finish, as InsertContentAt passes it, this is a pure insertion.
        if (range)
            target = TReplaceTarget{*range, range->start, range->finish};
        break;
    case TReplaceKind::WholeText:
        target = TReplaceTarget{m_textor->WholeRange(), m_textor->TextStart(), end};
        break;
    case TReplaceKind::TextEnd:
        break;
    }
    return target;
}

// Typing, deleting and inserting elements all come through here. Null content means a pure
// deletion; with nothing to remove either, no operation is made at all, so an empty edit does not
// reach the undo list.
void TTextorElement::ReplaceWithContent(const TReplacement& replacement, TKnot* content)
{
    const TReplaceTarget target = TargetOf(replacement.kind, replacement.range);
    if (target.removed.IsEmpty() && !content)
        return;
    std::unique_ptr<TTextorEditOperation> operation = CreateEditOperation(content != nullptr);
    // Positions are pointers into the text and go stale with the edit, so the operation is given
    // indexes, worked out while the text is still unchanged.
    if (!target.removed.IsEmpty())
        operation->SetRemovedRange(m_textor->RangeToIndexRange(target.removed));
    if (content)
        operation->SetInsertion(m_textor->PositionToIndex(target.insertAt),
                                AttributesForInsertionAt(target.attributesAt.Normalized()),
                                *content, replacement.loaderMode, replacement.loaderOptions,
                                replacement.selectInserted);
    operation->SetSource(replacement.source);
    // The operation is handed over for good and must not be touched afterwards. An element without
    // a scheme has no undo list to give, so null is passed.
    TOperation::Run(std::move(operation), Scheme() ? Scheme()->UndoRedo() : nullptr);
}

// A given position wins over the kind in otherwise, which counts only when at is null. Because the
// range built from at is empty, a selection in the editor is not replaced but stays in the text.
void TTextorElement::InsertContentAt(const TTextPosition* at, TReplaceKind otherwise,
                                     TKnot& content)
{
    if (!at) {
        ReplaceWithContent({.kind = otherwise}, &content);
        return;
    }
    const TTextRange range{*at, *at};
    ReplaceWithContent({.kind = TReplaceKind::Range, .range = &range}, &content);
}

void TTextorElement::ExecutePaletteItem(TPaletteItem& item, const QString& argument)
{
    auto* elementItem = dynamic_cast<TElementPaletteItem*>(&item);
    if (!elementItem) {
        TCustomDropDownElement::ExecutePaletteItem(item, argument);
        return;
    }
    // Only the insertion of an element is stopped here for a read-only text; other palette items
    // have already gone to the base class.
    if (IsReadOnly())
        return;
    // The caret is copied, since the insertion changes the text while the pointer to it is in use.
    // Without an editor the pointer is null and the element goes to the text end.
    std::optional<TTextPosition> caret;
    if (m_editor)
        caret = m_editor->Caret();
    InsertNewElement(elementItem->InsertedClass(), elementItem, caret ? &*caret : nullptr);
}

// The element made here is only a pattern: it is initialised, saved into a knot and destroyed, and
// the edit operation makes the one that stays. That one is then found by its ID. The answer is
// null when the class makes no visual element or the ID is not found afterwards.
TVisualElement* TTextorElement::InsertNewElement(const TElementClass& elementClass,
                                                 TPaletteItem* paletteItem, const TTextPosition* at)
{
    std::unique_ptr<TElement> made(elementClass.Create(Scheme()));
    if (!dynamic_cast<TVisualElement*>(made.get()))
        return nullptr;
    // The new element learns the container it goes into (names are proposed there).
    made->InitializeNew(reinterpret_cast<TNotifyParam>(static_cast<TElement*>(this)));
    TKnot content(kContentName);
    content.MarkList();

    // Both sides of the paragraph start test below are normalized, so that two ways of naming the
    // same place compare equal.
    const TTextPosition position = (at ? *at : m_textor->TextEnd()).Normalized();
    const bool ownLine = HasBehaviour(tbElementsOnOwnLines) ||
                         (paletteItem && (paletteItem->PaletteOptions() & kPaletteOwnLine));
    bool breakBefore = false;
    bool breakAfter = false;
    // A text without line breaks gets none, even for an element that wants its own line; it then
    // simply stands in the row.
    if (m_charOptions & tcoLineBreaks) {
        const bool atParagraphStart =
            position.paragraph && position == position.paragraph->StartPosition().Normalized();
        const bool moreFollows = !position.IsParagraphEnd();
        // With the caret between "ab" and "cd" both breaks are set, giving three lines. At the
        // start of "cd" only the one after is set, and in an empty paragraph neither, because the
        // element already has the line to itself.
        if (ownLine) {
            breakBefore = !atParagraphStart;
            breakAfter = moreFollows;
        } else {
            // A neighbour that stands on its own line keeps it.
            const auto standsAlone = [](TVisualElement* neighbour) {
                return neighbour && neighbour->StandsOnOwnLine();
            };
            TElementPortion* before = m_textor->PortionBefore(position);
            TElementPortion* after = m_textor->PortionAfter(position);
            breakBefore = before && standsAlone(before->Element());
            breakAfter = after && standsAlone(after->Element());
        }
    }
    if (breakBefore)
        content.AddKnot(kBreakName);
    {
        TSchemeSaver saver(content, TFilerMode::Snapshot, 0);
        TKnot* knot = content.AddKnot(elementClass.StorageName());
        made->SaveTo(saver, *knot);
    }
    if (breakAfter)
        content.AddKnot(kBreakName);
    // The ID is read before the pattern goes, and the pattern goes before the insertion, so that
    // the element made from the knot can take over the same ID.
    const TElementId id = made->ID();
    made.reset();

    // The original null is passed on rather than the computed end, so that the content goes in as
    // TextEnd. The position computed above then served only to decide on the breaks.
    InsertContentAt(at ? &position : nullptr, TReplaceKind::TextEnd, content);
    auto* inserted =
        dynamic_cast<TVisualElement*>(Scheme() ? Scheme()->FindElementByID(id) : nullptr);
    if (!inserted)
        return nullptr;
    // Typing goes on right behind the element, not on the line after it.
    if (breakAfter && m_editor)
        if (TElementPortion* portion = PortionOfElement(inserted))
            m_editor->SetCaret(TTextPosition{portion->Paragraph(), portion, 1}.Normalized());
    if (SheetSettingOn(Sheet(), &TSheetSettings::FocusNew))
        Sheet()->Select(inserted);
    return inserted;
}

// The kind must be checked before the static_cast, which does no check of its own; a null or other
// portion answers null.
TVisualElement* TTextorElement::ElementOfPortion(const TPortion* portion) const
{
    if (!portion || portion->Kind() != TPortionKind::Element)
        return nullptr;
    return static_cast<const TElementPortion*>(portion)->Element();
}

// Walks every portion of every paragraph until it meets the element, so the cost grows with the
// length of the text.
TElementPortion* TTextorElement::PortionOfElement(const TVisualElement* element) const
{
    if (!element)
        return nullptr;
    for (TParagraph* paragraph = m_textor->FirstParagraph(); paragraph;
         paragraph = paragraph->Next())
        for (TPortion* portion = paragraph->FirstPortion(); portion; portion = portion->Next())
            if (portion->Kind() == TPortionKind::Element &&
                static_cast<TElementPortion*>(portion)->Element() == element)
                return static_cast<TElementPortion*>(portion);
    return nullptr;
}

TVisualElement* TTextorElement::NextElementFrom(const TTextPosition& position) const
{
    if (!IsContentMode())
        return nullptr;
    return FirstElementFrom(*m_textor, position);
}

// Gives the place of the selection, not its words (those come from SelectedText). Anchor and end
// are not sorted, so the direction survives: an anchor at paragraph 1, offset 4 and an end at
// paragraph 0, offset 2 give "1,4,0,2". SetFocus reads this form back.
QString TTextorElement::SelectionText() const
{
    // The selection belongs to the interactive editor; without one there is none.
    if (!m_editor)
        return QString();
    const TTextIndex anchor = m_textor->PositionToIndex(m_editor->SelectionAnchor());
    const TTextIndex end = m_textor->PositionToIndex(m_editor->SelectionEnd());
    return QStringLiteral("%1,%2,%3,%4")
        .arg(anchor.paragraph)
        .arg(anchor.offset)
        .arg(end.paragraph)
        .arg(end.offset);
}

// Takes the elements over and destroys them, so pointers the caller kept to them are dangling
// afterwards. As in InsertContentAt, kind matters only when at is null.
void TTextorElement::InsertElements(TReplaceKind kind, const TTextPosition* at,
                                    std::vector<std::unique_ptr<TVisualElement>> elements)
{
    if (elements.empty())
        return;
    TKnot content(kContentName);
    content.MarkList();
    {
        // Written with their IDs, which they give up when they go; the edit
        // makes them again from the knots, so redo can do the same.
        TSchemeSaver saver(content, TFilerMode::Snapshot, 0);
        for (const std::unique_ptr<TVisualElement>& element : elements)
            element->SaveTo(saver, *content.AddKnot(element->ElementClass().StorageName()));
    }
    elements.clear();
    InsertContentAt(at, kind, content);
}

// A delegating text offers what its container can take; if it has no container, it falls back to
// its own classes.
void TTextorElement::CollectInsertableClasses(TElementClasses& classes)
{
    if (HasBehaviour(tbDelegateToContainer))
        if (TElement* container = ContainerElement()) {
            container->CollectInsertableClasses(classes);
            return;
        }
    TCustomDropDownElement::CollectInsertableClasses(classes);
}

// Changed is reported only when a value was pending, so finishing twice in a row reports it once.
// The pending state is given up before the report goes out.
void TTextorElement::FinishEdit()
{
    TCustomDropDownElement::FinishEdit();
    if (!(VisualState() & vsValuePending))
        return;
    SetValuePending(false);
    Changed();
}

// A delegating text passes the link to its container, which may delegate in turn; if the container
// is no text element, the link is dropped. The test for "http" below matches a prefix, so https
// addresses go to the browser too.
void TTextorElement::FollowLink(const TTextPiece& piece)
{
    if (HasBehaviour(tbDelegateToContainer)) {
        if (auto* container = dynamic_cast<TTextorElement*>(ContainerElement()))
            container->FollowLink(piece);
        return;
    }
    if (!HasBehaviour(tbLinkWords) || !piece.portion)
        return;
    const QString target = LinkTargetAt(piece.portion);
    if (target.isEmpty())
        return;
    // Web addresses go to the browser; the other link kinds (ftp, file) to
    // whatever the desktop opens them with.
    if (target.startsWith(u"http", Qt::CaseInsensitive))
        OpenInBrowser(target);
    else
        ShellOpen(target);
}

bool TTextorElement::ForwardsNotification(int code) const
{
    return code == emPastedDataClass || code == emNameItemAdded || code == emAcceptsItem ||
           code == emFileFilters;
}

// --- the interactive editor ------------------------------------------------------------------

namespace {

// The editor of a text element: it moves the focus into embedded elements for
// its element.
class TElementEditor final : public TSchemeTextorInteractive
{
public:
    TElementEditor(TTextorElement& element)
        : TSchemeTextorInteractive(element.Textor()), m_element(element)
    {
    }

protected:
    bool FocusIntoElement(TVisualElement& embedded, TRunDirection direction) override
    {
        // Answering false leaves the focus where it is, which happens when nothing inside the
        // embedded element is visible, undimmed and focusable in this direction.
        TVisualElement* target =
            embedded.FindFocusable({.forward = direction == TRunDirection::Forward,
                                    .skipDimmed = true,
                                    .visibleOnly = true});
        if (!target)
            return false;
        // If this takes the focus from the text element, FocusLeaving destroys this editor, so no
        // member may be used after the call.
        target->SetFocus(QString(), QPoint());
        return true;
    }

    quint8 BeamKind() const override { return m_element.BeamKind(); }

private:
    TTextorElement& m_element;
};

} // namespace

// m_editor exists exactly while editing is on, and the rest of the class tests it for that. Asking
// for the state already in force does nothing, so a second call keeps the caret and the selection.
void TTextorElement::SetEditing(bool on)
{
    if (on == (m_editor != nullptr))
        return;
    if (on) {
        auto editor = std::make_unique<TElementEditor>(*this);
        // The query is run each time the editor asks, so a change of the read-only state counts at
        // once without making a new editor.
        editor->SetCanEditQuery([this] { return !IsReadOnly(); });
        // Setting the caret width sends tiCaretMoved, so this comes before the handler is
        // attached; the sheet is not told of a caret that has no place yet.
        ConfigureEditor(*editor);
        editor->AddNotify(TItfNotifyEvent::Bind<&TTextorElement::OnEditorNotify>(this));
        editor->SetOwner(this);
        m_editor = std::move(editor);
        // Before the first layout there are no rows for a caret to stand in, so it is not placed
        // here.
        if (m_textor->FirstParagraph()->FirstRow())
            m_editor->SetCaret(m_textor->TextStart());
        return;
    }
    // m_editor is emptied first, so that everything called below already sees a text without an
    // editor. The object itself lives until the end of this function, long enough to detach the
    // handler and the owner.
    std::unique_ptr<TSchemeTextorInteractive> editor = std::move(m_editor);
    editor->RemoveNotify(TItfNotifyEvent::Bind<&TTextorElement::OnEditorNotify>(this));
    editor->SetOwner(nullptr);
    if (Sheet() && Sheet()->Captured() == this)
        Sheet()->SetCaptured(nullptr);
    // With no editor the selection counts as empty, so this takes the mark off all embedded
    // elements.
    MarkSelectedElements();
    Invalidate();
}

void TTextorElement::ConfigureEditor(TSchemeTextorInteractive& editor)
{
    // The caret is at least 1 wide: a setting of 0 or less would otherwise make it invisible.
    if (Sheet() && Sheet()->Settings())
        editor.SetCaretWidth(std::max(1, int(Sheet()->Settings()->CaretSize().Value())));
}

void TTextorElement::OnEditorNotify(TItfObject*, TNotifyCode code, TNotifyParam param1,
                                    TNotifyParam)
{
    switch (code) {
    case TTextorInteractive::tiCaretMoved:
        // While a pending selection is being applied after a layout, the view must not scroll
        // after the caret.
        if (m_internalState & isApplyingSelection)
            return;
        if (Sheet()) {
            Sheet()->UpdateCaret();
            // A param1 of 0 means only the look of the caret changed, such as its width; scrolling
            // then would move the view without the user having moved.
            if (param1 == 1 && IsFocused()) {
                Sheet()->RequestBringIntoView();
                Sheet()->RestartAutoScroll();
            }
        }
        break;
    case TTextorInteractive::tiSelectionChanged:
        MarkSelectedElements();
        if (Sheet()) {
            if (IsFocused())
                Sheet()->Notify(TSheet::shHighlightChanged);
            if (HasBehaviour(tbFormatItems))
                Sheet()->Notify(TSheet::shSelectionChanged);
        }
        InvalidateSelectionChange();
        break;
    case TTextorInteractive::tiPointerModeChanged:
        // The capture follows the pointer mode: the element holds it while a selection is being
        // dragged and lets go when the mode returns to idle.
        if (Sheet() && m_editor)
            Sheet()->SetCaptured(m_editor->PointerMode() == TPointerMode::Selecting ? this
                                                                                    : nullptr);
        break;
    case TTextorInteractive::tiCursorChanged:
        if (Sheet())
            Sheet()->Notify(TSheet::shCursorChanged);
        break;
    default:
        break;
    }
}

// m_selectionBand remembers the rows last highlighted. Both the old and the new band are
// repainted, since rows that drop out must lose their highlight: going from 0–40 to 0–20, the old
// band is what clears 20–40.
void TTextorElement::InvalidateSelectionChange()
{
    // The band is emptied at once, so each early return leaves "nothing highlighted" behind unless
    // a branch below stores a new one.
    const TTextor::TChangedBand old = std::exchange(m_selectionBand, TTextor::TChangedBand{});
    if (!m_editor)
        return;
    const auto laidOut = [](const TTextPosition& at) {
        return at.paragraph && at.paragraph->FirstRow() && at.paragraph->IsLayoutValid() &&
               at.paragraph->AreRowPositionsValid();
    };
    const TTextRange selection = m_editor->SelectionRange();
    // Nothing was highlighted and nothing is: a caret that moved repaints itself.
    if (old.IsEmpty() && !m_editor->HasSelection())
        return;
    // A selection whose rows are not known is taken to cover all the text.
    const TTextor::TChangedBand unknown{0, TTextor::kChangedToEnd};
    // Rows are asked only when they stand for the text as it is now; else the
    // whole element is repainted, or, when the selection went, the rows it
    // covered (where they stood when it was drawn).
    if (m_textor->LayoutLockCount() > 0 || m_textor->IsLayingOut() ||
        !laidOut(selection.start) || !laidOut(selection.finish)) {
        if (m_editor->HasSelection()) {
            Invalidate();
            m_selectionBand = unknown;
        } else {
            InvalidateTextBand(old.top, old.bottom);
        }
        return;
    }
    if (m_editor->HasSelection()) {
        const auto [first, last] = m_textor->RowsOfRange(selection);
        if (first && last) {
            m_selectionBand = TTextor::TChangedBand{first->Top(), last->Bottom()};
        } else {
            Invalidate();
            m_selectionBand = unknown;
        }
    }
    InvalidateTextBand(old.top, old.bottom);
    InvalidateTextBand(m_selectionBand.top, m_selectionBand.bottom);
}

void TTextorElement::EditRequested(const TTextorEditRequest& request)
{
    // The request becomes an undoable operation. One without text is a deletion, and if that
    // leaves no value while a list is open, the list is closed.
    TypeText(request.text, request.selectInserted, TEditSource::Keyboard);
    if (!request.text && !HasValue() && Sheet() && Sheet()->DropDown())
        Sheet()->CloseDropDown(false);
}

void TTextorElement::FollowLinkRequested(const TTextPiece& piece)
{
    FollowLink(piece);
}

// Embedded elements inside the selection are marked, the others not.
void TTextorElement::MarkSelectedElements()
{
    const TTextRange selection = m_editor ? m_editor->SelectionRange() : TTextRange{};
    std::vector<TVisualElement*> selected;
    // The elements are gathered before any mark changes, so the walk over the text is finished by
    // then. An empty selection leaves the list empty, and the loop below then unmarks all.
    if (m_editor && !selection.IsEmpty())
        m_textor->ForEachPiece(selection, TParagraphBreak::Exclude, [&](const TTextPiece& piece) {
            if (TVisualElement* element = ElementOfPortion(piece.portion))
                selected.push_back(element);
            return true;
        });
    LockMarks();
    for (TNode* node = FirstChild(); node; node = node->NextSibling()) {
        auto* element = dynamic_cast<TVisualElement*>(node);
        if (!element || element->IsPart())
            continue;
        element->SetMarked(std::find(selected.begin(), selected.end(), element) != selected.end());
    }
    UnlockMarks();
}

// No text and an empty text differ: no text deletes the selection, while an empty one still
// inserts content. Only a text that is exactly "\r" becomes a break; a "\r" inside a longer text
// is written with the characters.
void TTextorElement::TypeText(const std::optional<QString>& text, bool selectInserted,
                              TEditSource source)
{
    if (!text) {
        ReplaceWithContent({.kind = TReplaceKind::Selection, .source = source}, nullptr);
        return;
    }
    TKnot content(kContentName);
    content.MarkList();
    if (*text == u"\r")
        content.AddKnot(kBreakName);
    else
        content.AddKnot(QStringLiteral("Chars"))->WriteString(kValueName, *text);
    ReplaceWithContent(
        {.kind = TReplaceKind::Selection, .selectInserted = selectInserted, .source = source},
        &content);
}

QString TTextorElement::SelectedText() const
{
    return m_editor ? m_editor->SelectedText() : QString();
}

quint8 TTextorElement::BeamKind() const
{
    // The numbers are those of TTextCursorKind, and the order of the tests matters: a drop-down
    // field shows 2 whatever its text accepts. Multi-line text shows 4 if it takes characters or
    // tabs, else 3.
    if (VisualOptions() & voDropDown)
        return 2;
    if (!(m_charOptions & tcoLineBreaks))
        return IsContentMode() ? 1 : 0;
    return (m_charOptions & (tcoCharacters | tcoTabs)) ? 4 : 3;
}

void TTextorElement::FocusEntered()
{
    TCustomDropDownElement::FocusEntered();
    SetEditing(true);
}

void TTextorElement::FocusLeaving()
{
    // The reverse order of FocusEntered: the editor goes while the base class still has to do its
    // part.
    SetEditing(false);
    TCustomDropDownElement::FocusLeaving();
}

void TTextorElement::GetCaret(int& kind, QRect& rect) const
{
    kind = 0;
    rect = QRect();
    // Without a caret row there is no rectangle to show, and the kind 0 set above stands for no
    // caret.
    if (!m_editor || !m_editor->CaretRow())
        return;
    kind = int(TCaretKind::Single);
    // The editor measures from the origin of the text: with a content origin of (4, 2), a caret at
    // (10, 0) is reported at (14, 2).
    rect = m_editor->CaretRect().translated(ContentOrigin());
}

void TTextorElement::GetFocusData(QString& text) const
{
    text = SelectionText();
}

void TTextorElement::SetFocus(const QString& focusData, QPoint point)
{
    // Must come first: gaining the focus is what makes the editor that the selection below is
    // restored into.
    TCustomDropDownElement::SetFocus(focusData, point);
    if (!m_editor || focusData.isEmpty())
        return;
    const QStringList parts = focusData.split(u',');
    if (parts.size() != 4)
        return;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok)
            return;
    }
    const TTextIndex anchor{numbers[0], numbers[1]};
    const TTextIndex end{numbers[2], numbers[3]};
    const auto anchorAt = m_textor->IndexToPosition(anchor);
    const auto endAt = m_textor->IndexToPosition(end);
    // A selection that names no place in the text is ignored.
    if (!anchorAt || !endAt)
        return;
    // The caret goes to the end rather than to the anchor, so a selection made backwards comes
    // back backwards. At a wrap point it stands on the lower row.
    m_editor->SetCaretAndSelection(m_textor->RowOfPosition(*endAt, TRowPreference::Lower), *endAt,
                                   *endAt, *anchorAt);
}

bool TTextorElement::KeyDown(TKey key, TShiftState shift)
{
    // Kept for the KeyPress that follows, because characters arrive without the modifier state.
    m_lastShift = shift;
    if (m_editor && m_editor->KeyDown(key, shift))
        return true;
    // Tab and Enter that the text takes as characters must not move the focus
    // or open a list first: the character they make follows.
    if (m_editor && m_editor->CanEdit() && !(shift & (ssCtrl | ssAlt))) {
        if (key == TKey::Tab && (m_charOptions & tcoTabs))
            return true;
        // A text with a list opens it on Enter instead.
        if (key == TKey::Enter && (m_charOptions & tcoLineBreaks) && !HasDropDown())
            return true;
    }
    return TCustomDropDownElement::KeyDown(key, shift);
}

bool TTextorElement::KeyPress(QChar character)
{
    const TShiftState shift = m_lastShift;
    // Used once: a character that comes without a key of its own must not inherit the modifiers of
    // an earlier one.
    m_lastShift = 0;
    if (!m_editor)
        return TCustomDropDownElement::KeyPress(character);
    const bool enter = character == u'\r';
    const bool tab = character == u'\t';
    // Tested before the list, so that in a one-line field Enter first finishes a pending value,
    // even when the field has a list.
    if (enter && (VisualState() & vsValuePending) && !(m_charOptions & tcoLineBreaks)) {
        FinishEdit();
        return true;
    }
    // Enter opened or chose in the list: it makes no line break.
    if (enter && HasDropDown())
        return true;
    // Enter and Tab still reach the editor when characters are not allowed, since breaks and tabs
    // have options of their own.
    if (!AllowsCharacters() && !enter && !tab)
        return TCustomDropDownElement::KeyPress(character);
    if (m_editor->KeyPress(character, shift))
        return true;
    return TCustomDropDownElement::KeyPress(character);
}

// --- copying and deleting the selection ---------------------------------------------------------

bool TTextorElement::CanCopy() const
{
    // Without an editor the whole text can be copied; with one, only a selection.
    return !m_editor || m_editor->HasSelection();
}

void TTextorElement::Copy()
{
    if (CanCopy())
        CopyRange(*this, m_editor ? m_editor->SelectionRange() : m_textor->WholeRange());
}

void TTextorElement::CopyAsText()
{
    if (CanCopyAsText())
        CopyRangeAsText(*this, m_editor ? m_editor->SelectionRange() : m_textor->WholeRange());
}

void TTextorElement::Cut()
{
    // The checks come before Copy, so that the clipboard stays as it was when nothing may be
    // deleted. An editor is required because Copy alone would take the whole text.
    if (!m_editor || !m_editor->HasSelection() || IsReadOnly())
        return;
    Copy();
    Delete();
}

bool TTextorElement::Paste()
{
    if (IsReadOnly())
        return false;
    return PasteFromClipboard(*this, TReplaceKind::Selection);
}

bool TTextorElement::CanDelete() const
{
    return m_editor && m_editor->HasSelection() && !IsReadOnly();
}

void TTextorElement::Delete()
{
    if (CanDelete())
        TypeText(std::nullopt, false);
}

void TTextorElement::SelectAll()
{
    if (m_editor)
        m_editor->SelectAll();
}

// --- searching ---------------------------------------------------------------------------------

bool TTextorElement::FindNext(TFindStart mode, const TFindData& data, TVisualElement*& next,
                              bool forward)
{
    // There are three outcomes: true for a match in this text, false with next set when the search
    // should go on inside an embedded element, and the answer of the base class when this text is
    // exhausted.
    next = nullptr;
    std::optional<TTextRange> selection;
    if (m_editor)
        selection = m_editor->SelectionRange();
    const TTextPosition start = TextSearchStart(*m_textor, mode, data, selection, forward);
    const TTextSearchResult result =
        SearchText(*m_textor, data, start, forward, [&data](TVisualElement& embedded, bool ahead) {
            return embedded.FindFocusable(data.FocusSearch(ahead));
        });
    switch (result.kind) {
    case TTextSearchResult::TKind::Found:
        // The focus comes first because selecting the match needs the editor it creates. The caret
        // lands at the end of the match.
        if (!IsFocused())
            SetFocus(QString(), QPoint());
        if (m_editor)
            m_editor->SelectRange(result.match, TCaretEdge::End);
        return true;
    case TTextSearchResult::TKind::EnterElement:
        next = result.element;
        return false;
    case TTextSearchResult::TKind::End:
        break;
    }
    return TCustomDropDownElement::FindNext(mode, data, next, forward);
}
// --- the mouse -------------------------------------------------------------------------------

void TTextorElement::MouseDown(QPoint point, TMouseButton button, TShiftState shift,
                               TClickKind kind)
{
    // The first press focuses the element, which makes the editor that then
    // sees the press too.
    if (!IsFocused() && IsFocusable() && Sheet())
        TCustomDropDownElement::SetFocus(QString(), point);
    if (!m_editor) {
        TCustomDropDownElement::MouseDown(point, button, shift, kind);
        return;
    }
    // Events come in the element's coordinates while the editor works in those of the text, so the
    // content origin is taken off, the reverse of what GetCaret does.
    m_editor->MouseDown(point - ContentOrigin(), button, shift, kind);
}

void TTextorElement::MouseMove(QPoint point, TShiftState shift)
{
    if (m_editor)
        m_editor->MouseMove(point - ContentOrigin());
    else
        TCustomDropDownElement::MouseMove(point, shift);
}

void TTextorElement::MouseUp(QPoint point, TMouseButton button, TShiftState shift)
{
    if (m_editor)
        m_editor->MouseUp(point - ContentOrigin(), button);
    else
        TCustomDropDownElement::MouseUp(point, button, shift);
}

void TTextorElement::CaptureCancelled()
{
    // Going idle sends tiPointerModeChanged, so OnEditorNotify also clears the capture on the
    // sheet.
    if (m_editor && m_editor->PointerMode() != TPointerMode::Idle)
        m_editor->SetPointerMode(TPointerMode::Idle);
}

int TTextorElement::CursorAt(QPoint) const
{
    // The point is not needed: the editor keeps its cursor up to date as the mouse moves. Without
    // an editor the plain beam is shown, so the hand over a link appears only while editing.
    return kTextCursorBase + (m_editor ? m_editor->Cursor() : BeamKind());
}
