/*
 * Shows the items of a namespace as a column of check boxes and keeps the checked names in files
 * as one string. The base class makes, moves and drops the boxes as items come and go; the
 * overrides here give it the box's reference, caption, kept name and undo data. A toggle passes
 * from the box's ApplyState to BoxToggled, which refreshes the list. On loading, the names wait in
 * m_pendingChecked until WholeRecordLoaded, since the boxes are made only after the record is
 * read.
 */
#include "naming/checknamesbox.h"

#include "elements/scheme.h"
#include "elements/schemefiler.h"
#include "elements/sheet.h"
#include "library/titlewriter.h"
#include "markup/knot.h"
#include "naming/namespace.h"
#include "naming/namespaceitem.h"
#include "render/sheetcanvas.h"

#include <algorithm>

namespace {

const QString kCheckedName = QStringLiteral("Checked");
const QString kValueName = QStringLiteral("Value");

// Comma text with a strict delimiter: the items joined by ","; an item that
// holds a comma or a quote, or is empty, is quoted with its quotes doubled.
// Reading splits at commas outside quotes only, keeping spaces.
QString JoinCommaText(const QStringList& items)
{
    QString text;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += u',';
        const QString& item = items[i];
        // An empty item is quoted so that a list of one empty name, written as "", differs from an
        // empty list, written as no text. The items a and b,c and d"e become a,"b,c","d""e".
        if (item.contains(u',') || item.contains(u'"') || item.isEmpty())
            text += u'"' + QString(item).replace(u'"', QStringLiteral("\"\"")) + u'"';
        else
            text += item;
    }
    return text;
}

QStringList SplitCommaText(const QString& text)
{
    QStringList items;
    // Without this return the append after the loop would turn empty text into one empty item.
    if (text.isEmpty())
        return items;
    QString item;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one and the index skips the second, so
            // "d""e" gives d"e; a lone quote ends the quoted part.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                item += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                item += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            items << item;
            item.clear();
        } else {
            item += c;
        }
    }
    // The last item has no comma after it and is added here. So "a," gives a and an empty item,
    // and an unclosed quote yields what was gathered up to the end.
    items << item;
    return items;
}

} // namespace

// --- TCheckBoxForNameReference ------------------------------------------------------------

TCheckBoxForNameReference::TCheckBoxForNameReference(TCheckBoxForNameField& field) : m_field(field)
{
    SetPassive(true);
}

void TCheckBoxForNameReference::TargetChanged()
{
    // A cleared target leaves the caption alone, so a detached box still shows its last name. The
    // reference lives inside the box, so a change during the box's destruction must not touch the
    // caption.
    if (Target() && !m_field.IsDestroying())
        m_field.SetCaption(Target()->Name());
}

// --- TCheckBoxForNameField -----------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TCheckBoxForNameField, TCheckBoxField)

TCheckBoxForNameField::TCheckBoxForNameField(TScheme* scheme) : TCheckBoxField(scheme)
{
}

void TCheckBoxForNameField::ApplyState(bool state)
{
    TCheckBoxField::ApplyState(state);
    // The list is told after the base class has handled the state, because HasValue and
    // CheckedNames read the values from the boxes.
    if (auto* box = dynamic_cast<TCheckNamesBox*>(Parent()); box && !IsDestroying())
        box->BoxToggled(*this);
}

// --- TCheckNamesBox ------------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TCheckNamesBox, TChildrenByNamespaceElement)

TCheckNamesBox::TCheckNamesBox(TScheme* scheme) : TChildrenByNamespaceElement(scheme)
{
}

TReference* TCheckNamesBox::ReferenceOf(TVisualElement* child) const
{
    // The cast relies on child coming from Children(), which lets through only elements of
    // ChildClass().
    return &static_cast<TCheckBoxForNameField*>(child)->Reference();
}

const TElementClass& TCheckNamesBox::ChildClass() const
{
    return TCheckBoxForNameField::Class();
}

TCheckBoxForNameField* TCheckNamesBox::BoxFor(const TNamespaceItem* item) const
{
    return static_cast<TCheckBoxForNameField*>(ChildFor(item));
}

TNamespaceItem* TCheckNamesBox::ItemOfOwner(const TElement* nameOwner) const
{
    // Null for a missing namespace, owner or item; Checked then answers false and SetChecked does
    // nothing.
    return Namespace() && nameOwner ? Namespace()->FindByTarget(nameOwner) : nullptr;
}

bool TCheckNamesBox::Checked(const TNamespaceItem* item) const
{
    const TCheckBoxForNameField* box = BoxFor(item);
    return box && box->Value();
}

void TCheckNamesBox::SetChecked(const TNamespaceItem* item, bool checked)
{
    if (TCheckBoxForNameField* box = BoxFor(item))
        box->SetValue(checked);
}

bool TCheckNamesBox::CheckedElement(const TElement* nameOwner) const
{
    return Checked(ItemOfOwner(nameOwner));
}

void TCheckNamesBox::SetCheckedElement(const TElement* nameOwner, bool checked)
{
    SetChecked(ItemOfOwner(nameOwner), checked);
}

QStringList TCheckNamesBox::CheckedNames() const
{
    QStringList names;
    // Boxes kept for names that went are counted too, under the caption they still hold.
    for (TVisualElement* child : Children())
        if (auto* box = static_cast<TCheckBoxForNameField*>(child); box->Value())
            names << box->Caption();
    return names;
}

void TCheckNamesBox::BoxToggled(TCheckBoxForNameField& box)
{
    RefreshState();
    Validate();
    box.Invalidate();
}

bool TCheckNamesBox::HasValue() const
{
    for (TVisualElement* child : Children())
        if (static_cast<TCheckBoxForNameField*>(child)->Value())
            return true;
    return false;
}

void TCheckNamesBox::ItemNameChanged(TVisualElement* child, TNamespaceItem* item)
{
    static_cast<TCheckBoxForNameField*>(child)->SetCaption(item->Name());
}

bool TCheckNamesBox::DeletedTargetName(TVisualElement* child, QString& text) const
{
    text = static_cast<TCheckBoxForNameField*>(child)->DeletedTargetName();
    return !text.isEmpty();
}

void TCheckNamesBox::SetDeletedTargetName(TVisualElement* child, const QString& text)
{
    auto* box = static_cast<TCheckBoxForNameField*>(child);
    // A name emptied before it went leaves no text: the box keeps its caption.
    const bool detached = !box->Reference().Target();
    // The order of calls in the base class decides the case. ItemGone clears the target first, so
    // the box is detached and stores the name it is given; CreateChildFor sets the target first
    // and then passes empty text, which clears the stored name.
    box->SetDeletedTargetName(detached && text.isEmpty() ? box->Caption() : text);
    if (detached && !box->DeletedTargetName().isEmpty())
        box->SetCaption(box->DeletedTargetName());
}

void TCheckNamesBox::SaveChildData(TVisualElement* child, TKnot& knot)
{
    // An unchecked box writes nothing, and LoadChildData reads the missing value as false. Only
    // this flag is kept, in place of the base class's snapshot of the whole child.
    if (static_cast<TCheckBoxForNameField*>(child)->Value())
        knot.WriteBool(kValueName, true);
}

void TCheckNamesBox::LoadChildData(TVisualElement* child, TKnot& knot)
{
    static_cast<TCheckBoxForNameField*>(child)->SetValue(knot.ReadBool(kValueName, false));
}

void TCheckNamesBox::Arrange()
{
    QMargins margins;
    if (Sheet() && Sheet()->Canvas())
        margins = Sheet()->Canvas()->ElementMargins(steCheckBox);
    const int gap = CombineMargins(margins.bottom(), margins.top());
    int top = 0;
    int width = 0;
    bool first = true;
    for (TVisualElement* child : Children()) {
        if (!child->IsVisible())
            continue;
        // The gap goes between visible boxes only, not above the first. With heights 17 and 17 and
        // a gap of 3, the second box starts at 20 and the list becomes 37 high.
        if (!first)
            top += gap;
        first = false;
        child->SetBounds(0, top, child->Descent(), child->Height(), child->Width());
        top += child->Height();
        width = std::max(width, child->Width());
    }
    SetBounds(Left(), Top(), Descent(), top, width);
}

void TCheckNamesBox::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    TChildrenByNamespaceElement::LoadFrom(loader, knot);
    m_pendingChecked.clear();
    // A snapshot has the checked state in the base class's records, stored by item key, so the
    // list of names is read in the other modes only.
    if (loader.Mode() != TFilerMode::Snapshot)
        m_pendingChecked = SplitCommaText(knot.ReadString(kCheckedName));
}

void TCheckNamesBox::WholeRecordLoaded(TSchemeLoader&, TKnot&)
{
    // The names are taken out of the member before use, so they are applied once and do not linger
    // when there is no namespace.
    const QStringList names = std::move(m_pendingChecked);
    m_pendingChecked.clear();
    if (!Namespace())
        return;
    const auto accepts = [this](TNamespaceItem* item) { return AcceptsItem(item); };
    // A name that is not there any more is left out.
    for (const QString& name : names)
        SetChecked(Namespace()->FindByName(name, accepts), true);
}

void TCheckNamesBox::SaveTo(TSchemeSaver& saver, TKnot& knot)
{
    TChildrenByNamespaceElement::SaveTo(saver, knot);
    if (saver.Mode() == TFilerMode::Snapshot)
        return;
    const QStringList names = CheckedNames();
    if (!names.isEmpty())
        knot.WriteString(kCheckedName, JoinCommaText(names));
}
