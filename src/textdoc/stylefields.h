#pragma once

#include "library/checkboxfield.h"
#include "library/colorfields.h"
#include "library/textfields.h"
#include "naming/referenceelement.h"

#include <QString>
#include <QStringList>

class TCustomStyleElement;
class TElement_InplaceStyle;
class TElement_Style;

// The value fields of a style and the fields that name a style. An empty field
// of a style is not set there: its value comes from the basic style.

// A one-line choice among three keywords, compared ignoring case; anything else
// is an error.
class TCustomTextAlignElement : public TTextorElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TCustomTextAlignElement(TScheme* scheme);

    // The three keywords, for the values 0 to 2.
    virtual const QStringList& Keywords() const = 0;
    // The value of the text; -1 when it is empty or no keyword.
    int Value() const;

    TDropDownItem* FillDropDown(TDropDownItem& root) override;

protected:
    void CheckValue() override;
};

// "Left", "Center", "Right".
class TCustomHorzAlignElement : public TCustomTextAlignElement
{
    TESSEL_ELEMENT_CLASS
public:
    using TCustomTextAlignElement::TCustomTextAlignElement;
    const QStringList& Keywords() const override;
};

// "Top", "Center", "Bottom".
class TCustomVertAlignElement : public TCustomTextAlignElement
{
    TESSEL_ELEMENT_CLASS
public:
    using TCustomTextAlignElement::TCustomTextAlignElement;
    const QStringList& Keywords() const override;
};

// The horizontal alignment of a style, stored in its knot.
class THorzAlignField final : public TCustomHorzAlignElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit THorzAlignField(TScheme* scheme);
    void GetHint(QString& text) const override;
};

// The vertical alignment of a style, stored in its knot.
class TVertAlignField final : public TCustomVertAlignElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TVertAlignField(TScheme* scheme);
    void GetHint(QString& text) const override;
};

// A font size: an integer other than zero, with an optional "+" or "-" that
// makes it relative to the default size.
class TFontSizeField final : public TTextorElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TFontSizeField(TScheme* scheme);

    // Whether text is a valid size.
    static bool IsValidSize(const QString& text);
    // The sizes proposed for face: the standard ones for an empty face,
    // "Default" and scalable faces, else the heights the face comes in.
    static QList<int> SizesFor(const QString& face);

    TDropDownItem* FillDropDown(TDropDownItem& root) override;
    void GetHint(QString& text) const override;

protected:
    void CheckValue() override;
};

// A number field of a style with the hint of its role.
class TStyleNumberField final : public TNumberField
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TStyleNumberField(TScheme* scheme);
    // Integer or decimal, with its hint string.
    void SetUp(bool decimal, int hintString);
    void GetHint(QString& text) const override;

private:
    int m_hint = 0;
};

// A colour field of a style with the hint of its role.
class TStyleColorField final : public TColorField
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TStyleColorField(TScheme* scheme);
    void SetHintString(int hintString) { m_hint = hintString; }
    void GetHint(QString& text) const override;

private:
    int m_hint = 0;
};

// The font name field of a style.
class TStyleFontNameField final : public TFontNameField
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TStyleFontNameField(TScheme* scheme);
    void GetHint(QString& text) const override;
};

// A check box of a style with the hint of its role; checked means set.
class TStyleCheckBox final : public TCheckBoxField
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TStyleCheckBox(TScheme* scheme);
    void SetHintString(int hintString) { m_hint = hintString; }
    void GetHint(QString& text) const override;

private:
    int m_hint = 0;
};

// The basic style of a style: a reference to a named style.
class TStyleParentField final : public TReferenceField
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TStyleParentField(TScheme* scheme);

    // The named style the field resolves to; nullptr when none.
    TElement_Style* Style() const;

    bool AcceptsItem(TNamespaceItem* item) const override;
    void GetHint(QString& text) const override;
};

// The style of a page, a list, a span, an image or a table: either the name
// of a named style or one in-place style as its content, never both.
class TStyleField : public TReferenceField
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TStyleField(TScheme* scheme);

    // The in-place style when the field's first inline element is one.
    TElement_InplaceStyle* InplaceStyle() const;
    // None when empty; the in-place style when there is one; else the named
    // style the reference resolves to, or none.
    TCustomStyleElement* ResolvedStyle() const;

    bool AcceptsItem(TNamespaceItem* item) const override;
    void CollectInsertableClasses(TElementClasses& classes) override;

protected:
    void CheckValue() override;
};
