/*
 * Implements text styles as elements with a fixed set of fields, a kind, and an optional parent
 * style from which unset values are taken. One table, StyleFieldRoles, drives the constructor,
 * which creates a field per row, and PartKnotName, which names the field's knot. Rows, m_fields
 * and TStyleFieldIndex share one order, and typed access and the title layout depend on it. A kind
 * chosen by the user goes through ChooseKind and an undoable operation, while loading sets it
 * directly. Named and in-place styles share this base and differ in how they treat the name and in
 * their registered class.
 */
#include "textdoc/styleelements.h"

#include "elements/scheme.h"
#include "foundation/localization.h"
#include "foundation/undoredo.h"
#include "library/titlewriter.h"
#include "markup/knot.h"
#include "textdoc/stylefields.h"
#include "textdoc/stylepalette.h"

#include <vector>

namespace {

// Written by SaveTo and read by LoadFrom, so the two stay in step through this one constant.
const QString kKindAttribute = QStringLiteral("Kind");
constexpr int kKindCaption = 5983;

using F = TStyleFieldIndex;

} // namespace

// The table is indexed by the enum value, so its order must follow TStyleKind, and the argument
// must lie within the enum. The first entry is empty because that kind has no keyword.
QString StyleKindKeyword(TStyleKind kind)
{
    static const QString keywords[kStyleKindCount] = {
        QString(),
        QStringLiteral("Emphasis"),
        QStringLiteral("Strong"),
        QStringLiteral("HeadLevel1"),
        QStringLiteral("HeadLevel2"),
        QStringLiteral("HeadLevel3"),
        QStringLiteral("HeadLevel4"),
        QStringLiteral("HeadLevel5"),
        QStringLiteral("HeadLevel6"),
    };
    return keywords[int(kind)];
}

// Case is ignored, so "headlevel2" matches entry 4. Empty and unknown text both give nothing,
// which leaves the decision to the caller.
std::optional<TStyleKind> StyleKindFromKeyword(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Starts at 1 to pass over the empty keyword.
    for (int i = 1; i < kStyleKindCount; ++i)
        if (StyleKindKeyword(TStyleKind(i)).compare(text, Qt::CaseInsensitive) == 0)
            return TStyleKind(i);
    return std::nullopt;
}

// Each row gives a field's knot name, its kind, the number of its hint and, for check boxes, the
// caption. The first column is part of the stored form, so renaming an entry affects saved
// documents.
const std::array<TStyleFieldRole, kStyleFieldCount>& StyleFieldRoles()
{
    using K = TStyleFieldKind;
    // Rows must stand in the order of TStyleFieldIndex. The layout code also relies on neighbours:
    // margins and paddings run left, top, right, bottom, and each border width is followed by its
    // colour. Hint numbers do not follow the rows, as BorderLeftWidth has 6022 and BorderLeftColor
    // 6021, so they cannot be computed from the index.
    static const std::array<TStyleFieldRole, kStyleFieldCount> roles = {{
        {QStringLiteral("ParentStyle"), K::Parent, 6002, {}},
        {QStringLiteral("Face"), K::Face, 6003, {}},
        {QStringLiteral("Size"), K::Size, 6004, {}},
        {QStringLiteral("Color"), K::Color, 6005, {}},
        {QStringLiteral("Bold"), K::CheckBox, 6006, QStringLiteral("bold")},
        {QStringLiteral("Italic"), K::CheckBox, 6007, QStringLiteral("italic")},
        {QStringLiteral("Underline"), K::CheckBox, 6008, QStringLiteral("underline")},
        {QStringLiteral("StrikeOut"), K::CheckBox, 6009, QStringLiteral("strike out")},
        {QStringLiteral("BackColor"), K::Color, 6010, {}},
        {QStringLiteral("HorzAlign"), K::HorzAlign, 6011, {}},
        {QStringLiteral("VertAlign"), K::VertAlign, 6012, {}},
        {QStringLiteral("MarginLeft"), K::Integer, 6013, {}},
        {QStringLiteral("MarginTop"), K::Integer, 6014, {}},
        {QStringLiteral("MarginRight"), K::Integer, 6015, {}},
        {QStringLiteral("MarginBottom"), K::Integer, 6016, {}},
        {QStringLiteral("BorderLeftWidth"), K::Integer, 6022, {}},
        {QStringLiteral("BorderLeftColor"), K::Color, 6021, {}},
        {QStringLiteral("BorderTopWidth"), K::Integer, 6024, {}},
        {QStringLiteral("BorderTopColor"), K::Color, 6023, {}},
        {QStringLiteral("BorderRightWidth"), K::Integer, 6026, {}},
        {QStringLiteral("BorderRightColor"), K::Color, 6025, {}},
        {QStringLiteral("BorderBottomWidth"), K::Integer, 6028, {}},
        {QStringLiteral("BorderBottomColor"), K::Color, 6027, {}},
        {QStringLiteral("PaddingLeft"), K::Integer, 6017, {}},
        {QStringLiteral("PaddingTop"), K::Integer, 6018, {}},
        {QStringLiteral("PaddingRight"), K::Integer, 6019, {}},
        {QStringLiteral("PaddingBottom"), K::Integer, 6020, {}},
        {QStringLiteral("BorderRadius"), K::Integer, 6029, {}},
        {QStringLiteral("LineHeight"), K::Decimal, 6030, {}},
        {QStringLiteral("TextIndent"), K::Integer, 6031, {}},
        {QStringLiteral("BorderSpacing"), K::Integer, 6032, {}},
    }};
    return roles;
}

// --- TCustomStyleElement ---------------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TCustomStyleElement, TNamedElement)

TCustomStyleElement::TCustomStyleElement(TScheme* scheme) : TNamedElement(scheme)
{
    CreateDescription();
    CreateExpandButton(true);
    const auto& roles = StyleFieldRoles();
    // Row i becomes m_fields[i]. Row 4, for example, is Bold: it creates a TStyleCheckBox with
    // hint 6006 and the caption "bold".
    for (int i = 0; i < kStyleFieldCount; ++i) {
        const TStyleFieldRole& role = roles[size_t(i)];
        TVisualElement* field = nullptr;
        // There is no default branch, and field is used right after the switch, so a new
        // TStyleFieldKind needs its own case here. The class created for Parent and Face must also
        // match the casts in ParentField and Face.
        switch (role.kind) {
        case TStyleFieldKind::Parent:
            field = CreatePart<TStyleParentField>(this);
            break;
        case TStyleFieldKind::Face:
            field = CreatePart<TStyleFontNameField>(this);
            break;
        case TStyleFieldKind::Size:
            field = CreatePart<TFontSizeField>(this);
            break;
        case TStyleFieldKind::Color: {
            auto* color = CreatePart<TStyleColorField>(this);
            // Colour, check box and number fields serve several rows and get their hint from the
            // table; the fields for the other kinds are created without one.
            color->SetHintString(role.hint);
            field = color;
            break;
        }
        case TStyleFieldKind::CheckBox: {
            auto* box = CreatePart<TStyleCheckBox>(this);
            box->SetHintString(role.hint);
            box->SetCaption(role.caption);
            field = box;
            break;
        }
        case TStyleFieldKind::HorzAlign:
            field = CreatePart<THorzAlignField>(this);
            break;
        case TStyleFieldKind::VertAlign:
            field = CreatePart<TVertAlignField>(this);
            break;
        case TStyleFieldKind::Integer:
        case TStyleFieldKind::Decimal: {
            auto* number = CreatePart<TStyleNumberField>(this);
            // One class serves both number kinds; the first argument is true for the decimal one,
            // which the table uses for LineHeight.
            number->SetUp(role.kind == TStyleFieldKind::Decimal, role.hint);
            field = number;
            break;
        }
        }
        field->SetVisualParent(this);
        m_fields[size_t(i)] = field;
    }
}

// Changes the kind without an undo step. Loading and TStyleKindOperation use it; a change made by
// the user belongs in ChooseKind.
void TCustomStyleElement::SetKind(TStyleKind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    RefreshState();
    Invalidate();
}

void TCustomStyleElement::ChooseKind(TStyleKind kind)
{
    // Choosing the current kind again must not leave an undo step that changes nothing.
    if (kind == m_kind)
        return;
    // The scheme's undo list is passed along so that the step can be taken back; an element
    // outside a scheme has none, and nullptr is passed.
    TOperation::Run(std::make_unique<TStyleKindOperation>(*this, kind),
                    Scheme() ? Scheme()->UndoRedo() : nullptr);
}

TStyleParentField& TCustomStyleElement::ParentField() const
{
    // The static cast holds because the ParentStyle row has the kind Parent, for which the
    // constructor creates this class.
    return static_cast<TStyleParentField&>(Field(F::ParentStyle));
}

TStyleFontNameField& TCustomStyleElement::Face() const
{
    return static_cast<TStyleFontNameField&>(Field(F::Face));
}

// Brings the different fields to one text form in which empty means "not set". A ticked box reads
// "1" and an unticked one is empty, so an unticked box does not override a ticked one in a parent
// style. A field of neither type also counts as not set.
QString TCustomStyleElement::FieldValue(TStyleFieldIndex index) const
{
    TVisualElement& field = Field(index);
    if (auto* box = dynamic_cast<TCheckBoxField*>(&field))
        return box->Value() ? QStringLiteral("1") : QString();
    if (auto* text = dynamic_cast<TTextorElement*>(&field))
        return text->Text();
    return QString();
}

TCustomStyleElement* TCustomStyleElement::ParentStyle() const
{
    return ParentField().Style();
}

// Climbs from this style through its parents and returns the first value that is set. With an
// empty size here, "12" in the parent and "10" above it, the result is "12". Nothing is returned
// when no style in the chain sets the field.
std::optional<QString> TCustomStyleElement::InheritedValue(TStyleFieldIndex index) const
{
    std::vector<const TCustomStyleElement*> seen;
    for (const TCustomStyleElement* style = this; style; style = style->ParentStyle()) {
        // Styles can name each other in a ring. When A has parent B and B has parent A, the second
        // visit to A ends the search instead of looping forever.
        if (std::find(seen.begin(), seen.end(), style) != seen.end())
            break;
        seen.push_back(style);
        const QString value = style->FieldValue(index);
        if (!value.isEmpty())
            return value;
    }
    return std::nullopt;
}

// The part of the title that differs between the two style classes; TElement_InplaceStyle
// overrides it, and the remaining layout in BuildTitle is shared.
void TCustomStyleElement::BuildTitleStart(TTitleWriter& writer)
{
    TNamedElement::BuildTitle(writer);
}

void TCustomStyleElement::BuildTitle(TTitleWriter& writer)
{
    BuildTitleStart(writer);
    // The arrow marks a style that is based on another. The field itself is added even when empty
    // so that a parent can be chosen.
    if (ParentField().HasValue())
        writer.AddCaption(QStringLiteral("\u2190"));
    writer.AddElement(&Field(F::ParentStyle), TTitleAlignment::Middle);
    if (IsExpanded())
        AddFieldRows(writer);
}

// Lays out one side, made of count neighbouring fields starting at first. The caption appears as
// soon as one of them is set; otherwise the fields stand without it, after a gap if blankWhenEmpty
// asks for one. Because the result depends on the values, PartMessage rebuilds the title when a
// field changes.
void TCustomStyleElement::AddSide(TTitleWriter& writer, const QString& caption,
                                  TStyleFieldIndex first, int count, bool blankWhenEmpty)
{
    bool filled = false;
    for (int i = 0; i < count; ++i)
        filled = filled || IsSet(TStyleFieldIndex(int(first) + i));
    if (filled)
        writer.AddCaption(caption);
    else if (blankWhenEmpty)
        writer.AddSpace(8);
    for (int i = 0; i < count; ++i)
        writer.AddElement(&Field(TStyleFieldIndex(int(first) + i)));
}

// Called for an expanded style only. The fields are placed row by row, and the loops below find a
// side's field by adding to the index of the left one.
void TCustomStyleElement::AddFieldRows(TTitleWriter& writer)
{
    writer.EndLine();
    writer.AddCaption(QStringLiteral("face"));
    writer.AddElement(&Field(F::Face));
    writer.AddCaption(QStringLiteral("size"));
    writer.AddElement(&Field(F::Size));
    writer.AddCaption(QStringLiteral("color"));
    writer.AddElement(&Field(F::Color));
    for (F box : {F::Bold, F::Italic, F::Underline, F::StrikeOut})
        writer.AddElement(&Field(box));

    writer.EndLine();
    writer.AddCaption(QStringLiteral("background"));
    writer.AddElement(&Field(F::BackColor));
    writer.AddCaption(QStringLiteral("align"));
    writer.AddElement(&Field(F::HorzAlign));
    writer.AddElement(&Field(F::VertAlign));

    // Must keep the order left, top, right, bottom, since the position is used as an offset into
    // the field index as well.
    const QString sides[4] = {QStringLiteral("left"), QStringLiteral("top"),
                              QStringLiteral("right"), QStringLiteral("bottom")};
    writer.EndLine();
    writer.AddCaption(QStringLiteral("margin"));
    for (int i = 0; i < 4; ++i)
        AddSide(writer, sides[i], TStyleFieldIndex(int(F::MarginLeft) + i), 1, false);
    writer.EndLine();
    writer.AddCaption(QStringLiteral("border"));
    // Steps by two because width and colour alternate. For i = 1 the index is BorderLeftWidth + 2,
    // which is BorderTopWidth, and the count of 2 takes in BorderTopColor. The gap keeps the pairs
    // apart when a side has no caption.
    for (int i = 0; i < 4; ++i)
        AddSide(writer, sides[i], TStyleFieldIndex(int(F::BorderLeftWidth) + 2 * i), 2, true);
    writer.EndLine();
    writer.AddCaption(QStringLiteral("padding"));
    for (int i = 0; i < 4; ++i)
        AddSide(writer, sides[i], TStyleFieldIndex(int(F::PaddingLeft) + i), 1, false);
    writer.EndLine();
    writer.AddCaption(QStringLiteral("border radius"));
    writer.AddElement(&Field(F::BorderRadius));
    writer.EndLine();
    writer.AddCaption(QStringLiteral("line height"));
    writer.AddElement(&Field(F::LineHeight));
    writer.AddCaption(QStringLiteral("text indent"));
    writer.AddElement(&Field(F::TextIndent));
    writer.AddCaption(QStringLiteral("border spacing"));
    writer.AddElement(&Field(F::BorderSpacing));
}

// Finds the part by address among the style fields and takes the knot name from the same row of
// the table. Parts that are not in m_fields are left to the base class.
void TCustomStyleElement::PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name)
{
    for (int i = 0; i < kStyleFieldCount; ++i)
        if (part && part == m_fields[size_t(i)]) {
            name = StyleFieldRoles()[size_t(i)].name;
            return;
        }
    TNamedElement::PartKnotName(part, filer, name);
}

void TCustomStyleElement::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    TNamedElement::LoadFrom(loader, knot);
    // A missing or unknown keyword leaves the kind as it is. SetKind is used so that reading a
    // document does not create an undo step.
    if (const std::optional<TStyleKind> kind = StyleKindFromKeyword(knot.ReadString(kKindAttribute)))
        SetKind(*kind);
}

void TCustomStyleElement::SaveTo(TSchemeSaver& saver, TKnot& knot)
{
    TNamedElement::SaveTo(saver, knot);
    // The normal kind has no keyword, so nothing is written for it, and LoadFrom treats the
    // missing attribute as no change.
    if (m_kind != TStyleKind::Normal)
        knot.WriteString(kKindAttribute, StyleKindKeyword(m_kind));
}

// Hands over the parent reference even while the field is empty; the pointer leads into the field
// and is valid as long as this element.
void TCustomStyleElement::CollectReferences(TTitledNameField&, std::vector<TReference*>& list) const
{
    list.push_back(&ParentField().Reference());
}

void TCustomStyleElement::CollectPaletteItems(std::vector<TPaletteItem*>& items)
{
    TNamedElement::CollectPaletteItems(items);
    // The items come from StylePaletteItems and are added after those of the base class; the
    // caller receives plain pointers to them.
    for (TStyleKindPaletteItem* item : StylePaletteItems().kinds)
        items.push_back(item);
}

void TCustomStyleElement::GetPaletteItemState(const TPaletteItem& item,
                                              TPaletteItemState& state) const
{
    TNamedElement::GetPaletteItemState(item, state);
    // Ticks the item whose kind equals the current one. Items of other types keep the state the
    // base class gave them.
    if (const auto* kind = dynamic_cast<const TStyleKindPaletteItem*>(&item))
        state.checked = kind->Kind() == m_kind;
}

bool TCustomStyleElement::PartMessage(TElement* part, TNodeMessage msg, TNotifyParam param1,
                                      TNotifyParam param2)
{
    // The side captions and the basic-style mark follow what is filled.
    if (msg == emHasValueChanged && part && part != &NameField())
        RebuildTitle();
    return TNamedElement::PartMessage(part, msg, param1, param2);
}

// --- TElement_Style --------------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TElement_Style, TCustomStyleElement)

TElement_Style::TElement_Style(TScheme* scheme) : TCustomStyleElement(scheme)
{
}

// --- TElement_InplaceStyle -------------------------------------------------------------------

// Stored under the named style's name: a style field tells the two apart by
// where the knot stands.
const TElementClass& TElement_InplaceStyle::Class()
{
    // Has the stored name of TElement_Style but creates a TElement_InplaceStyle, so the name alone
    // does not identify the class. Its parent is the class of TCustomStyleElement, which makes it
    // a sibling of the named style and not a kind of it.
    static const TElementClass elementClass(QStringLiteral("TElement_Style"),
                                            &TCustomStyleElement::Class(),
                                            &CreateElementOf<TElement_InplaceStyle>);
    return elementClass;
}

TElement_InplaceStyle::TElement_InplaceStyle(TScheme* scheme) : TCustomStyleElement(scheme)
{
}

// Offers no default name, in keeping with the title, which has no name field.
void TElement_InplaceStyle::DefaultNameBase(QString& text, bool& numberFirst) const
{
    text.clear();
    numberFirst = false;
}

void TElement_InplaceStyle::BuildTitleStart(TTitleWriter& writer)
{
    // The title without the name field.
    TTitledElement::BuildTitle(writer);
}

// --- TStyleKindOperation ---------------------------------------------------------------------

TStyleKindOperation::TStyleKindOperation(TCustomStyleElement& element, TStyleKind kind)
    : TElementOperation(element, TBracketMessages::No), m_kind(kind)
{
}

QString TStyleKindOperation::Caption() const
{
    return LoadString(kKindCaption);
}

// The old kind is taken on each Apply, just before the change, so a redo also records the state it
// replaces. Going from Normal to Strong stores Normal, and Unapply sets it again.
void TStyleKindOperation::Apply(TElement& element)
{
    // Valid because the constructor accepts nothing but a TCustomStyleElement as the element to
    // work on.
    auto& style = static_cast<TCustomStyleElement&>(element);
    m_oldKind = style.Kind();
    style.SetKind(m_kind);
    TElementOperation::Apply(element);
}

void TStyleKindOperation::Unapply(TElement& element)
{
    static_cast<TCustomStyleElement&>(element).SetKind(m_oldKind);
    TElementOperation::Unapply(element);
}
