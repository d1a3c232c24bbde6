/*
 * Gives text elements their type, which decides the icon, the checked palette item and whether the
 * value is edited as code or as prose. The type changes in SetTextType; loading calls it directly,
 * while ChooseTextType wraps it in an operation that can be undone. TextTypeChanged passes the
 * change on to TElement_Text, which adjusts the behaviour of its value field. A saved element
 * holds the type as a keyword, left out for TTextType::Text.
 */
#include "processing/textelement.h"

#include "elements/scheme.h"
#include "foundation/localization.h"
#include "foundation/undoredo.h"
#include "markup/knot.h"
#include "processing/processingclasses.h"
#include "processing/processingimages.h"
#include "processing/substitution.h"
#include "processing/valuepalette.h"

#include <algorithm>

namespace {

const QString kTypeAttribute = QStringLiteral("Type");
constexpr int kTextTypeCaption = 4522;

// The options of the value by its type: code is edited as code, every other
// type as prose with link words in the art font.
constexpr TTextorBehaviour kTypeBits = tbArtFont | tbIdentifierWords | tbLinkWords;
// A bit added to this set or the next has to be in kTypeBits too, or it would survive a change of
// type.
constexpr TTextorBehaviour kProseBits = tbArtFont | tbLinkWords;
constexpr TTextorBehaviour kCodeBits = tbIdentifierWords;
constexpr TTextorBehaviour kValueBehaviour =
    tbContent | tbWideWhenEmpty | tbContainerFrame | tbMaxWidth720;

} // namespace

QString TextTypeKeyword(TTextType type)
{
    // The enum's value is the index, so the order has to follow TTextType.
    static const QString keywords[kTextTypeCount] = {
        QString(),
        QStringLiteral("Caption"),
        QStringLiteral("Action"),
        QStringLiteral("Hint"),
        QStringLiteral("Message"),
        QStringLiteral("Code"),
    };
    return keywords[int(type)];
}

std::optional<TTextType> TextTypeFromKeyword(const QString& text)
{
    std::optional<TTextType> match;
    // Case is ignored, so "code" finds the type of "Code". An empty text matches the empty first
    // keyword and gives the type with value 0; an unknown one gives no type.
    for (int i = 0; i < kTextTypeCount; ++i)
        if (TextTypeKeyword(TTextType(i)).compare(text, Qt::CaseInsensitive) == 0)
            match = TTextType(i);
    return match;
}

TESSEL_CONCRETE_ELEMENT_CLASS(TValueNameField, TTitledNameField)
TESSEL_ABSTRACT_ELEMENT_CLASS(TCustomValueElement, TNamedElement)

// --- TTextElement -----------------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TTextElement, TCustomValueElement)

TTextElement::TTextElement(TScheme* scheme) : TCustomValueElement(scheme)
{
    // Set directly, because SetTextType returns at once when asked for the type the element
    // already has.
    NameField().SetImageIndex(
        ProcessingImageIndex(TValueElementsCharImage::FirstTextType, int(m_type)));
}

void TTextElement::SetTextType(TTextType type)
{
    if (type == m_type)
        return;
    // Stored before TextTypeChanged is called, since TElement_Text reads the new type back through
    // TextType().
    m_type = type;
    NameField().SetImageIndex(
        ProcessingImageIndex(TValueElementsCharImage::FirstTextType, int(type)));
    TextTypeChanged();
    RefreshState();
    Invalidate();
}

void TTextElement::ChooseTextType(TTextType type)
{
    // Choosing the current type again starts no operation.
    if (type == m_type)
        return;
    TOperation::Run(std::make_unique<TTextElementTypeOperation>(*this, type),
                    Scheme() ? Scheme()->UndoRedo() : nullptr);
}

void TTextElement::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    TCustomValueElement::LoadFrom(loader, knot);
    // An unknown keyword leaves the type as it is. SetTextType is used instead of ChooseTextType,
    // so loading does not run an operation for it.
    if (const std::optional<TTextType> type = TextTypeFromKeyword(knot.ReadString(kTypeAttribute)))
        SetTextType(*type);
}

void TTextElement::SaveTo(TSchemeSaver& saver, TKnot& knot)
{
    TCustomValueElement::SaveTo(saver, knot);
    if (m_type != TTextType::Text)
        knot.WriteString(kTypeAttribute, TextTypeKeyword(m_type));
}

void TTextElement::CollectPaletteItems(std::vector<TPaletteItem*>& items)
{
    TCustomValueElement::CollectPaletteItems(items);
    for (TTextTypePaletteItem* item : ValuePaletteItems().types)
        items.push_back(item);
}

void TTextElement::GetPaletteItemState(const TPaletteItem& item, TPaletteItemState& state) const
{
    TCustomValueElement::GetPaletteItemState(item, state);
    // Sets the mark both ways, so the item of the previous type loses its check; other items keep
    // the state from the base class.
    if (const auto* type = dynamic_cast<const TTextTypePaletteItem*>(&item))
        state.checked = type->Type() == m_type;
}

// --- TTextValueField ------------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TTextValueField, TTitledTextContainer)

TTextValueField::TTextValueField(TScheme* scheme) : TTitledTextContainer(scheme)
{
    SetCharOptions(tcoAnyText);
    // Added to the behaviour that the base class has set up, not put in its place.
    SetBehaviour(Behaviour() | kValueBehaviour);
}

void TTextValueField::CollectInsertableClasses(TElementClasses& classes)
{
    const TElementClasses& inline_ = TextContentInlineClasses();
    classes.insert(classes.end(), inline_.begin(), inline_.end());
}

// --- TElement_Text --------------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TElement_Text, TTextElement)

TElement_Text::TElement_Text(TScheme* scheme)
    : TTextElement(scheme), m_value(CreatePart<TTextValueField>(this))
{
    m_value->SetVisualParent(this);
    CreateDescription();
    // The base constructor does not call TextTypeChanged, so the options for the initial type are
    // applied here, once m_value exists.
    ApplyValueOptions();
}

void TElement_Text::BuildTitle(TTitleWriter& writer)
{
    TTextElement::BuildTitle(writer);
    writer.EndLine();
    writer.AddContainer(m_value);
}

void TElement_Text::PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name)
{
    // Other parts get their names from the base class.
    if (part == m_value)
        name = QStringLiteral("Value");
    else
        TTextElement::PartKnotName(part, filer, name);
}

void TElement_Text::CollectReferences(TTitledNameField&, std::vector<TReference*>& list) const
{
    // Searches the value field's tree at any depth and lists a reference once per substitution, so
    // a name used twice appears twice.
    m_value->ForEach([&list](TNode* node) {
        if (auto* substitution = dynamic_cast<TElement_Substitution*>(node))
            list.push_back(&substitution->Reference());
    });
}

void TElement_Text::TextTypeChanged()
{
    ApplyValueOptions();
}

void TElement_Text::ApplyValueOptions()
{
    const TTextorBehaviour typeBits = TextType() == TTextType::Code ? kCodeBits : kProseBits;
    // Clears both sets of type bits before adding one. Going from prose to code drops tbArtFont
    // and tbLinkWords and sets tbIdentifierWords; bits outside the mask stay.
    m_value->SetBehaviour((m_value->Behaviour() & ~kTypeBits) | typeBits);
}

// --- TTextElementTypeOperation ---------------------------------------------------------------

TTextElementTypeOperation::TTextElementTypeOperation(TTextElement& element, TTextType type)
    : TElementOperation(element, TBracketMessages::No), m_type(type)
{
}

QString TTextElementTypeOperation::Caption() const
{
    return LoadString(kTextTypeCaption);
}

void TTextElementTypeOperation::Apply(TElement& element)
{
    // The cast relies on the constructor, which accepts nothing but a TTextElement.
    auto& text = static_cast<TTextElement&>(element);
    // Read at each Apply and not in the constructor, so a repeated Apply notes the type in force
    // at that moment.
    m_oldType = text.TextType();
    text.SetTextType(m_type);
    TElementOperation::Apply(element);
}

void TTextElementTypeOperation::Unapply(TElement& element)
{
    // Goes through SetTextType as well, so icon and value options follow the type back.
    static_cast<TTextElement&>(element).SetTextType(m_oldType);
    TElementOperation::Unapply(element);
}
