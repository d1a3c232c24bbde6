#pragma once

#include "elements/schemeoperations.h"
#include "library/titledtextcontainer.h"
#include "naming/namedelement.h"

#include <QString>

#include <optional>

// What kind of text a value element holds, for translators and checks.
enum class TTextType : quint8 {
    Text = 0,
    Caption = 1,
    Action = 2,
    Tooltip = 3,
    Message = 4,
    Code = 5
};
constexpr int kTextTypeCount = 6;

// The keyword of a type in files: none for Text, "Hint" for Tooltip.
QString TextTypeKeyword(TTextType type);
// The last type whose keyword equals text ignoring case; nullopt when none does.
std::optional<TTextType> TextTypeFromKeyword(const QString& text);

// The name field of value elements.
class TValueNameField : public TTitledNameField
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TValueNameField(TScheme* scheme) : TTitledNameField(scheme) {}
};

// A named element whose value other places insert by name.
class TCustomValueElement : public TNamedElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TCustomValueElement(TScheme* scheme) : TNamedElement(scheme, TValueNameField::Class())
    {
    }
};

// A value element with a text type, stored as the attribute "Type" and shown
// as the picture of the name field.
class TTextElement : public TCustomValueElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TTextElement(TScheme* scheme);

    TTextType TextType() const { return m_type; }
    // Direct, without undo (loading, the operation): the picture and the
    // value's options follow the type.
    void SetTextType(TTextType type);
    // One undoable change; nothing at all when the type is the current one.
    void ChooseTextType(TTextType type);

    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override;
    void SaveTo(TSchemeSaver& saver, TKnot& knot) override;
    void CollectPaletteItems(std::vector<TPaletteItem*>& items) override;
    void GetPaletteItemState(const TPaletteItem& item, TPaletteItemState& state) const override;

protected:
    virtual void TextTypeChanged() {}

private:
    TTextType m_type = TTextType::Text;
};

// The value of a text element: any text on many lines, in which substitutions
// and the other inline elements of text may stand.
class TTextValueField final : public TTitledTextContainer
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TTextValueField(TScheme* scheme);
    void CollectInsertableClasses(TElementClasses& classes) override;
};

// A named text ("Text"): its name in the title, its value below. Code is
// edited as code (identifier words, no link words, the plain font), every
// other type as prose.
class TElement_Text final : public TTextElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_Text(TScheme* scheme);

    TTextValueField& Value() const { return *m_value; }

    void BuildTitle(TTitleWriter& writer) override;
    void PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name) override;
    // The references of the substitutions in the value: the names it depends on.
    void CollectReferences(TTitledNameField& field, std::vector<TReference*>& list) const override;

protected:
    void TextTypeChanged() override;

private:
    void ApplyValueOptions();

    TTextValueField* m_value;
};

// Changes the text type of a text element; undo gives back the old one.
class TTextElementTypeOperation final : public TElementOperation
{
public:
    TTextElementTypeOperation(TTextElement& element, TTextType type);

    QString Caption() const override;

protected:
    void Apply(TElement& element) override;
    void Unapply(TElement& element) override;

private:
    TTextType m_type;
    TTextType m_oldType = TTextType::Text;
};
