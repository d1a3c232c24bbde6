/*
 * Gives the fields of a style their accepted values, drop-down lists, checks and hints, and
 * resolves the fields that refer to a style. For alignments and font sizes, a static helper or
 * keyword list decides what is valid, and CheckValue adds an Invalid message linked to the field's
 * ID when the text fails. Font sizes depend on a neighbour: the drop-down climbs to the owning
 * style and reads its face to choose the proposals. The reference fields go from a namespace item
 * to its element and accept only named styles, while TStyleField also looks among its children for
 * an in-place style, which takes precedence over the name.
 */
#include "textdoc/stylefields.h"

#include "elements/dropdown.h"
#include "elements/elementmessages.h"
#include "elements/messagetext.h"
#include "foundation/localization.h"
#include "naming/namespaceitem.h"
#include "textdoc/styleelements.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>

namespace {

// String numbers for LoadString, used for hints and for the messages of the checks.
enum : int {
    kSelectFromList = 2332,
    kHorzAlignHint = 6011,
    kVertAlignHint = 6012,
    kFaceHint = 6003,
    kSizeHint = 6004,
    kParentHint = 6002,
    kBadFontSize = 6033,
    kNameAndInplaceStyle = 4337,
};

// The option bits and the content kind of the alignment fields and of the
// font size field.
constexpr TTextorBehaviour kAlignBehaviour = tbIdentifierWords | tbMaxWidth240;
constexpr TTextorBehaviour kSizeBehaviour = tbIdentifierWords | tbFieldFrame | tbMaxWidth240;
constexpr TTextorCharOptions kSizeChars = tcoNumberText;

void AddEntries(TDropDownItem& root, const QStringList& captions)
{
    for (const QString& caption : captions)
        root.List()->AddEntry(nullptr, -1, caption);
}

// The style a field of a style belongs to.
const TCustomStyleElement* OwningStyle(const TElement* field)
{
    // The walk starts at the field itself and goes up only while the current element is a part. An
    // element that is not a part is still tested, but ends the climb, so a style further out is
    // not mistaken for the owner.
    for (const TElement* at = field; at; at = at->IsPart() ? at->ParentElement() : nullptr)
        if (const auto* style = dynamic_cast<const TCustomStyleElement*>(at))
            return style;
    return nullptr;
}

} // namespace

// --- alignments ------------------------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TCustomTextAlignElement, TTextorElement)

TCustomTextAlignElement::TCustomTextAlignElement(TScheme* scheme) : TTextorElement(scheme)
{
    // Added to the options the base class set, whereas the character options and behaviour below
    // are given as whole values.
    SetVisualOptions(VisualOptions() | voDropDown);
    SetCharOptions(tcoOneLine);
    SetBehaviour(kAlignBehaviour);
}

// Finds the text's position in Keywords(), so the order of that list defines the values: for a
// horizontal alignment "center" gives 1 and "RIGHT" gives 2. The text is compared untrimmed, so "
// Left" gives -1.
int TCustomTextAlignElement::Value() const
{
    const QString text = Text();
    const QStringList& keywords = Keywords();
    for (int i = 0; i < keywords.size(); ++i)
        if (text.compare(keywords[i], Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TDropDownItem* TCustomTextAlignElement::FillDropDown(TDropDownItem& root)
{
    // The entries come from the same Keywords() that Value() searches, so a subclass overriding
    // that one method keeps the list and the check in step.
    AddEntries(root, Keywords());
    return TTextorElement::FillDropDown(root);
}

void TCustomTextAlignElement::CheckValue()
{
    TTextorElement::CheckValue();
    if (Value() < 0)
        Messages().AddElementLink(TMessageLevel::Invalid, LoadString(kSelectFromList),
                                  QString::number(ID()));
}

TESSEL_ABSTRACT_ELEMENT_CLASS(TCustomHorzAlignElement, TCustomTextAlignElement)

const QStringList& TCustomHorzAlignElement::Keywords() const
{
    // Static because the method returns a reference; the list must outlive the call. Reordering it
    // changes what Value() returns.
    static const QStringList keywords = {QStringLiteral("Left"), QStringLiteral("Center"),
                                         QStringLiteral("Right")};
    return keywords;
}

TESSEL_ABSTRACT_ELEMENT_CLASS(TCustomVertAlignElement, TCustomTextAlignElement)

const QStringList& TCustomVertAlignElement::Keywords() const
{
    static const QStringList keywords = {QStringLiteral("Top"), QStringLiteral("Center"),
                                         QStringLiteral("Bottom")};
    return keywords;
}

TESSEL_CONCRETE_ELEMENT_CLASS(THorzAlignField, TCustomHorzAlignElement)

THorzAlignField::THorzAlignField(TScheme* scheme) : TCustomHorzAlignElement(scheme)
{
    // Keeps the base options and adds the one that stores the value in the style's own knot.
    SetOptions(Options() | eoInOwnerKnot);
}

void THorzAlignField::GetHint(QString& text) const
{
    text = LoadString(kHorzAlignHint);
}

TESSEL_CONCRETE_ELEMENT_CLASS(TVertAlignField, TCustomVertAlignElement)

TVertAlignField::TVertAlignField(TScheme* scheme) : TCustomVertAlignElement(scheme)
{
    SetOptions(Options() | eoInOwnerKnot);
}

void TVertAlignField::GetHint(QString& text) const
{
    text = LoadString(kVertAlignHint);
}

// --- TFontSizeField --------------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TFontSizeField, TTextorElement)

TFontSizeField::TFontSizeField(TScheme* scheme) : TTextorElement(scheme)
{
    SetOptions(Options() | eoInOwnerKnot);
    SetVisualOptions(VisualOptions() | voDropDown);
    SetCharOptions(kSizeChars);
    SetBehaviour(kSizeBehaviour);
}

// Strips at most one sign, then requires digits alone, so "+2" and "12" pass while "+", "+-2",
// "1.5" and " 12" fail. The sign is gone before the conversion, so the range check sees the bare
// amount: "-0" fails as zero and "2147483648" fails as one above the limit.
bool TFontSizeField::IsValidSize(const QString& text)
{
    QStringView digits(text);
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-'))
        digits = digits.mid(1);
    // The empty test is needed for a lone sign and for empty text, since all_of is true for an
    // empty range.
    if (digits.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [](QChar ch) { return ch.isDigit(); }))
        return false;
    bool ok = false;
    // Digits too many for 64 bits clear ok, so an overflowing number is refused rather than read
    // as some other value.
    const qlonglong value = digits.toLongLong(&ok);
    return ok && value != 0 && value <= 0x7FFFFFFF;
}

QList<int> TFontSizeField::SizesFor(const QString& face)
{
    static const QList<int> standard = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    const QString family = face.trimmed();
    // The order matters: the font database needs a QGuiApplication, so the test for one stands
    // before the first query. Without a GUI application the standard sizes are returned.
    if (family.isEmpty() || family.compare(QStringLiteral("Default"), Qt::CaseInsensitive) == 0 ||
        !qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
        QFontDatabase::isSmoothlyScalable(family))
        return standard;
    QList<int> sizes = QFontDatabase::pointSizes(family);
    if (sizes.isEmpty())
        return standard;
    // unique removes only neighbouring duplicates, so the sort must come first: 12, 10, 12 becomes
    // 10, 12, 12 and then 10, 12.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

TDropDownItem* TFontSizeField::FillDropDown(TDropDownItem& root)
{
    // A field outside any style yields nullptr and so an empty face, for which SizesFor returns
    // the standard sizes. The face is the text held by the owning style itself, not one inherited
    // from its basic style.
    const TCustomStyleElement* style = OwningStyle(this);
    QStringList captions;
    for (int size : SizesFor(style ? style->Face().Text() : QString()))
        captions << QString::number(size);
    AddEntries(root, captions);
    return TTextorElement::FillDropDown(root);
}

void TFontSizeField::GetHint(QString& text) const
{
    text = LoadString(kSizeHint);
}

void TFontSizeField::CheckValue()
{
    TTextorElement::CheckValue();
    if (!IsValidSize(Text()))
        Messages().AddElementLink(TMessageLevel::Invalid, LoadString(kBadFontSize),
                                  QString::number(ID()));
}

// --- the fields with the hint of their role -------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TStyleNumberField, TNumberField)

TStyleNumberField::TStyleNumberField(TScheme* scheme) : TNumberField(scheme)
{
    // Starts as an integer field without a hint, until SetUp is called again with the values of a
    // role.
    SetUp(false, 0);
}

void TStyleNumberField::SetUp(bool decimal, int hintString)
{
    // Exactly one of the two number flags is passed, so a field is either decimal or integer.
    SetCharOptions(tcoNumberText | (decimal ? tcoFloatValue : tcoIntegerValue));
    m_hint = hintString;
}

void TStyleNumberField::GetHint(QString& text) const
{
    // Zero means no hint: the caller's text is then left as it was.
    if (m_hint)
        text = LoadString(m_hint);
}

TESSEL_CONCRETE_ELEMENT_CLASS(TStyleColorField, TColorField)

TStyleColorField::TStyleColorField(TScheme* scheme) : TColorField(scheme)
{
}

void TStyleColorField::GetHint(QString& text) const
{
    if (m_hint)
        text = LoadString(m_hint);
}

TESSEL_CONCRETE_ELEMENT_CLASS(TStyleFontNameField, TFontNameField)

TStyleFontNameField::TStyleFontNameField(TScheme* scheme) : TFontNameField(scheme)
{
}

void TStyleFontNameField::GetHint(QString& text) const
{
    text = LoadString(kFaceHint);
}

TESSEL_CONCRETE_ELEMENT_CLASS(TStyleCheckBox, TCheckBoxField)

TStyleCheckBox::TStyleCheckBox(TScheme* scheme) : TCheckBoxField(scheme)
{
}

void TStyleCheckBox::GetHint(QString& text) const
{
    if (m_hint)
        text = LoadString(m_hint);
}

// --- TStyleParentField -----------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TStyleParentField, TReferenceField)

TStyleParentField::TStyleParentField(TScheme* scheme) : TReferenceField(scheme)
{
}

// Takes two steps, from the reference to its namespace item and from there to the element. The
// result is nullptr when the item is missing or its element is not a named style.
TElement_Style* TStyleParentField::Style() const
{
    TNamespaceItem* target = Target();
    return target ? dynamic_cast<TElement_Style*>(target->Target()) : nullptr;
}

// Applies the same cast as Style(), so an accepted item is one that Style() can return.
bool TStyleParentField::AcceptsItem(TNamespaceItem* item) const
{
    return item && dynamic_cast<TElement_Style*>(item->Target());
}

void TStyleParentField::GetHint(QString& text) const
{
    text = LoadString(kParentHint);
}

// --- TStyleField -----------------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TStyleField, TReferenceField)

TStyleField::TStyleField(TScheme* scheme) : TReferenceField(scheme)
{
    SetBehaviour(Behaviour() | tbContent);
}

TElement_InplaceStyle* TStyleField::InplaceStyle() const
{
    // Parts are skipped, and the first other element decides: if it is of another class the result
    // is nullptr, even when an in-place style follows it.
    for (TNode* node = FirstChild(); node; node = node->NextSibling())
        if (auto* element = dynamic_cast<TElement*>(node); element && !element->IsPart())
            return dynamic_cast<TElement_InplaceStyle*>(element);
    return nullptr;
}

TCustomStyleElement* TStyleField::ResolvedStyle() const
{
    // The in-place style is looked for first, so it wins even while a name stands beside it;
    // CheckValue reports that state, but resolving still gives one answer.
    if (TElement_InplaceStyle* inplace = InplaceStyle())
        return inplace;
    TNamespaceItem* target = Target();
    return target ? dynamic_cast<TElement_Style*>(target->Target()) : nullptr;
}

bool TStyleField::AcceptsItem(TNamespaceItem* item) const
{
    return item && dynamic_cast<TElement_Style*>(item->Target());
}

void TStyleField::CollectInsertableClasses(TElementClasses& classes)
{
    // Offers the in-place style ahead of whatever the reference field adds.
    classes.push_back(&TElement_InplaceStyle::Class());
    TReferenceField::CollectInsertableClasses(classes);
}

void TStyleField::CheckValue()
{
    if (!InplaceStyle()) {
        TReferenceField::CheckValue();
        return;
    }
    // With an in-place style the field names nothing; a name beside it would
    // leave open which of the two is meant.
    TTextorElement::CheckValue();
    // Counts inline elements of any class, not just styles. The in-place style itself makes 1, so
    // a second element of whatever kind gives 2 and is reported. Text of blanks alone does not
    // count as a name.
    int inlineElements = 0;
    for (TNode* node = FirstChild(); node; node = node->NextSibling())
        if (auto* element = dynamic_cast<TElement*>(node); element && !element->IsPart())
            ++inlineElements;
    if (!Text().trimmed().isEmpty() || inlineElements > 1)
        Messages().AddElementLink(TMessageLevel::Invalid, LoadString(kNameAndInplaceStyle),
                                  QString::number(ID()));
}
