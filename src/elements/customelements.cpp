/*
 * Supplies the shared behaviour of elements that offer a drop-down list, show one small class
 * picture or act as a button. For a drop-down, a key, double click or focus leads to OpenDropDown,
 * which lets the descendant fill a fresh list, selects an entry and hands the list to the sheet.
 * The sheet refers to a list that the element owns, so the element closes it before leaving the
 * sheet or being destroyed. An accepted choice comes back through the callback given to the list
 * and ends in ChooseItem. Buttons bring clicks and keys together in Press.
 */
#include "elements/customelements.h"

#include "render/classimages.h"
#include "render/sheetcanvas.h"
#include "render/sheetsettings.h"

namespace {

bool CharsEqual(QChar a, QChar b, Qt::CaseSensitivity sensitivity)
{
    // Folding works on one QChar at a time, so the two texts are compared position by position.
    return sensitivity == Qt::CaseSensitive ? a == b : a.toCaseFolded() == b.toCaseFolded();
}

// Depth first: an entry before its sub-entries, those before its next sibling.
template<class Visit> void ForEachEntry(TDropDownItem& root, Visit visit)
{
    root.ForEachChild([&visit](TNode* node) { visit(static_cast<TDropDownItem*>(node)); },
                      TTraverseOrder::Forward, TRecursion::Recursive);
}

// Runs three passes, from the strictest match to the loosest. With the captions "Button" and
// "Bitmap", the text "Bit" is settled by the second pass, while "Bix" reaches the third, where
// "Bitmap" shares two characters and beats "Button" with one.
TDropDownItem* FindWith(TDropDownItem& root, const QString& text, Qt::CaseSensitivity sensitivity)
{
    TDropDownItem* found = nullptr;
    // The traversal runs on after a match, so the test of found is what keeps the first one.
    ForEachEntry(root, [&](TDropDownItem* entry) {
        if (!found && QString::compare(entry->Caption(), text, sensitivity) == 0)
            found = entry;
    });
    if (found)
        return found;
    ForEachEntry(root, [&](TDropDownItem* entry) {
        if (!found && entry->Caption().startsWith(text, sensitivity))
            found = entry;
    });
    if (found)
        return found;
    qsizetype best = 0;
    ForEachEntry(root, [&](TDropDownItem* entry) {
        const QString& caption = entry->Caption();
        const qsizetype limit = std::min(caption.size(), text.size());
        qsizetype common = 0;
        while (common < limit && CharsEqual(caption[common], text[common], sensitivity))
            ++common;
        // The strict comparison lets the earlier entry win a tie, and an entry sharing no
        // character is not picked at all.
        if (common > best) {
            best = common;
            found = entry;
        }
    });
    return found;
}

} // namespace

// --- TCustomDropDownElement ------------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TCustomDropDownElement, TVisualElement)

TCustomDropDownElement::TCustomDropDownElement(TScheme* scheme) : TVisualElement(scheme)
{
}

TCustomDropDownElement::~TCustomDropDownElement()
{
    // Must run while m_dropDownList still exists, because the sheet may be showing it.
    CloseOwnDropDown();
}

bool TCustomDropDownElement::ChooseItem(TDropDownItem*)
{
    // Refuses by default, which the callback in OpenDropDown answers with a beep.
    return false;
}

bool TCustomDropDownElement::HasDropDown() const
{
    return VisualOptions() & voDropDown;
}

TDropDownItem* TCustomDropDownElement::FillDropDown(TDropDownItem&)
{
    // Adds nothing by default, so the list would open empty and without a selection.
    return nullptr;
}

void TCustomDropDownElement::CloseOwnDropDown()
{
    // The sheet may be showing another element's list by now; that one must stay open.
    TSheet* sheet = Sheet();
    if (sheet && m_dropDownList && sheet->DropDown() == m_dropDownList.get())
        sheet->CloseDropDown(false);
}

void TCustomDropDownElement::OpenDropDown()
{
    TSheet* sheet = Sheet();
    if (!sheet)
        return;
    // The list hands back the element it was built with, which is this one, so the cast in the
    // callback holds.
    auto list = std::make_unique<TDropDownList>(
        sheet, this, [](TVisualElement* element, TDropDownList& chosen) {
            auto* self = static_cast<TCustomDropDownElement*>(element);
            TDropDownItem* item = chosen.Selected();
            if (!item)
                return;
            self->m_choosing = true;
            const bool accepted = self->ChooseItem(item);
            self->m_choosing = false;
            if (!accepted)
                SystemBeep();
        });
    // Until the sheet shows it the list is only ours: an exception drops it here.
    TDropDownItem* preselected = FillDropDown(list->Root());
    // In an empty list this is still nullptr, which Select takes as no selection.
    if (!preselected)
        preselected = list->Root().FirstEntry();
    list->Select(preselected);
    list->SetAnchor(QRect(LocalToSheet(QPoint(0, 0)), QSize(Width(), Height())));
    list->UpdateItemHeight();
    list->UpdateWidth();

    sheet->ShowDropDown(list.get());
    // The flag follows what the sheet really shows, since the list notifies the sheet of changes
    // only while it is set.
    list->SetShown(sheet->DropDown() == list.get());
    // The previous list may be the one whose choice is running now.
    if (m_choosing)
        m_retiredList = std::move(m_dropDownList);
    else
        m_retiredList.reset();
    // Comes after ShowDropDown, so the previous list is still alive while the sheet switches over.
    m_dropDownList = std::move(list);
}

TDropDownItem* TCustomDropDownElement::FindItemByText(TDropDownItem& root,
                                                      const QString& text) const
{
    // Each caption starts with an empty text, so without this test the first entry would match.
    if (text.isEmpty())
        return nullptr;
    if (TDropDownItem* found = FindWith(root, text, Qt::CaseSensitive))
        return found;
    // Reached only if no caption shares even its first character exactly. For "Banana" among "Bat"
    // and "banana", the exact round already answers "Bat" for its two shared characters.
    if (VisualOptions() & voCaseSensitiveItems)
        return nullptr;
    return FindWith(root, text, Qt::CaseInsensitive);
}

bool TCustomDropDownElement::KeyDown(TKey key, TShiftState shift)
{
    // Plain Enter is consumed even without a list; Ctrl+Enter goes on to the base class.
    if (key == TKey::Enter && !(shift & ssCtrl)) {
        if (HasDropDown())
            OpenDropDown();
        return true;
    }
    return TVisualElement::KeyDown(key, shift);
}

bool TCustomDropDownElement::KeyPress(QChar character)
{
    // A text with a list never takes Enter as a line break.
    if (character == QLatin1Char('\r') && HasDropDown())
        return true;
    return TVisualElement::KeyPress(character);
}

void TCustomDropDownElement::DoubleClick()
{
    if (HasDropDown())
        OpenDropDown();
}

void TCustomDropDownElement::FocusFirst()
{
    // The base class goes first because the test below relies on IsFocused.
    TVisualElement::FocusFirst();
    TSheet* sheet = Sheet();
    if (!sheet || !IsFocused() || !sheet->Settings())
        return;
    if (sheet->Settings()->DropDownOnFocusNew().Value() &&
        !(VisualOptions() & voNoDropDownOnFocus) && HasDropDown())
        OpenDropDown();
}

void TCustomDropDownElement::LeavingSheet()
{
    // Closing needs Sheet(), so it comes before the base class handles the leaving.
    CloseOwnDropDown();
    TVisualElement::LeavingSheet();
}

// --- TCustomSmallImageElement ----------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TCustomSmallImageElement, TVisualElement)

TCustomSmallImageElement::TCustomSmallImageElement(TScheme* scheme) : TVisualElement(scheme)
{
    SetVisualOptions(voCanDisable);
    const TImageList& images = ClassSmallImages();
    // This call takes the height before the width.
    SetBounds(Left(), Top(), Descent(), images.Height(), images.Width());
}

void TCustomSmallImageElement::PaintBackground(TSheetCanvas& canvas, TPaintFlags)
{
    ClassSmallImages().Draw(canvas, 0, 0, ImageIndex());
}

int TCustomSmallImageElement::CursorAt(QPoint point) const
{
    // The point must be in the parent's coordinates before the parent can judge it.
    if (TVisualElement* parent = VisualParent())
        return parent->CursorAt(LocalToParent(point));
    return 0;
}

// --- TCustomButtonElement --------------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TCustomButtonElement, TVisualElement)

TCustomButtonElement::TCustomButtonElement(TScheme* scheme) : TVisualElement(scheme)
{
    SetVisualOptions(voCaptureOnClick);
}

void TCustomButtonElement::Click()
{
    Press();
}

bool TCustomButtonElement::KeyDown(TKey key, TShiftState shift)
{
    // The shift state is not looked at, so Ctrl+Enter presses as well.
    if (key == TKey::Enter || key == TKey::Space) {
        Press();
        return true;
    }
    return TVisualElement::KeyDown(key, shift);
}

// The character that follows the key press must not press a second time.
bool TCustomButtonElement::KeyPress(QChar character)
{
    if (character == QLatin1Char('\r') || character == QLatin1Char(' '))
        return true;
    return TVisualElement::KeyPress(character);
}
