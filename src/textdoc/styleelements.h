#pragma once

#include "elements/schemeoperations.h"
#include "naming/namedelement.h"

#include <QString>

#include <array>
#include <optional>

class TStyleFontNameField;
class TStyleParentField;

// Which construct of generated output carries a style.
enum class TStyleKind : quint8 {
    Normal = 0,
    Emphasis = 1,
    Strong = 2,
    Heading1 = 3,
    Heading2 = 4,
    Heading3 = 5,
    Heading4 = 6,
    Heading5 = 7,
    Heading6 = 8,
};
constexpr int kStyleKindCount = 9;

// The keyword of a kind in files ("Kind"): none for Normal.
QString StyleKindKeyword(TStyleKind kind);
// The kind whose keyword equals text ignoring case; nullopt when none does.
std::optional<TStyleKind> StyleKindFromKeyword(const QString& text);

// The value fields of a style, in their order.
enum class TStyleFieldIndex : quint8 {
    ParentStyle, Face, Size, Color, Bold, Italic, Underline, StrikeOut, BackColor, HorzAlign,
    VertAlign, MarginLeft, MarginTop, MarginRight, MarginBottom, BorderLeftWidth, BorderLeftColor,
    BorderTopWidth, BorderTopColor, BorderRightWidth, BorderRightColor, BorderBottomWidth,
    BorderBottomColor, PaddingLeft, PaddingTop, PaddingRight, PaddingBottom, BorderRadius,
    LineHeight, TextIndent, BorderSpacing,
};
constexpr int kStyleFieldCount = 31;

// What kind of field stands in a role.
enum class TStyleFieldKind : quint8 {
    Parent, Face, Size, Color, CheckBox, HorzAlign, VertAlign, Integer, Decimal
};

// One role of the fields: the name it is stored under, its kind, its hint and
// the caption a check box carries.
struct TStyleFieldRole
{
    QString name;
    TStyleFieldKind kind;
    int hint;
    QString caption;
};
const std::array<TStyleFieldRole, kStyleFieldCount>& StyleFieldRoles();

// Text and paragraph formatting for generated output: a kind and thirty-one
// fields, each a part stored under its role's name. An empty field (an
// unchecked box) is not set here; its value comes from the basic style named
// by the first field, and from that one's basic style in turn.
class TCustomStyleElement : public TNamedElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TCustomStyleElement(TScheme* scheme);

    TStyleKind Kind() const { return m_kind; }
    // Direct, without undo (loading, the operation).
    void SetKind(TStyleKind kind);
    // One undoable change; nothing at all when the kind is the current one.
    void ChooseKind(TStyleKind kind);

    TVisualElement& Field(TStyleFieldIndex index) const { return *m_fields[size_t(index)]; }
    TStyleParentField& ParentField() const;
    TStyleFontNameField& Face() const;
    // The value the field holds here: its text, "1" for a checked box; empty
    // when not set.
    QString FieldValue(TStyleFieldIndex index) const;
    bool IsSet(TStyleFieldIndex index) const { return !FieldValue(index).isEmpty(); }
    // The named style the basic-style field resolves to; nullptr when none.
    TCustomStyleElement* ParentStyle() const;
    // The value set here or by the nearest basic style that sets it; nothing
    // when none does. A cycle of basic styles ends the search where it closes.
    std::optional<QString> InheritedValue(TStyleFieldIndex index) const;

    void BuildTitle(TTitleWriter& writer) override;
    void PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name) override;
    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override;
    void SaveTo(TSchemeSaver& saver, TKnot& knot) override;
    // The basic style is what the name depends on, so cycles of basic styles
    // show as reference cycles.
    void CollectReferences(TTitledNameField& field, std::vector<TReference*>& list) const override;
    void CollectPaletteItems(std::vector<TPaletteItem*>& items) override;
    void GetPaletteItemState(const TPaletteItem& item, TPaletteItemState& state) const override;
    bool PartMessage(TElement* part, TNodeMessage msg, TNotifyParam param1,
                     TNotifyParam param2) override;

protected:
    // The title row before the basic style: the name field of a named style.
    virtual void BuildTitleStart(TTitleWriter& writer);

private:
    void AddFieldRows(TTitleWriter& writer);
    // The caption of a side, when its fields are filled; a blank one for a
    // border side with neither field filled.
    void AddSide(TTitleWriter& writer, const QString& caption, TStyleFieldIndex first,
                 int count, bool blankWhenEmpty);

    TStyleKind m_kind = TStyleKind::Normal;
    std::array<TVisualElement*, kStyleFieldCount> m_fields{};
};

// A named style of the document body ("Style").
class TElement_Style final : public TCustomStyleElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_Style(TScheme* scheme);
};

// A style written inside one style field. It has no name and no visibility and
// is stored as "Style", like the named one.
class TElement_InplaceStyle final : public TCustomStyleElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_InplaceStyle(TScheme* scheme);

    TNamingMode NamingMode() const override { return 0; }
    void DefaultNameBase(QString& text, bool& numberFirst) const override;

protected:
    void BuildTitleStart(TTitleWriter& writer) override;
};

// Changes the kind of a style; undo gives back the old one.
class TStyleKindOperation final : public TElementOperation
{
public:
    TStyleKindOperation(TCustomStyleElement& element, TStyleKind kind);

    QString Caption() const override;

protected:
    void Apply(TElement& element) override;
    void Unapply(TElement& element) override;

private:
    TStyleKind m_kind;
    TStyleKind m_oldKind = TStyleKind::Normal;
};
