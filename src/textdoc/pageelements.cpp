/*
 * Defines the document elements of a text page: rich text that embeds other elements, page parts,
 * and pages with an owner page, a caption, two styles and a namespace of anchors. Element classes
 * registered through AddRichTextClasses, and the anchor class set on the connection, are
 * process-wide state that decides what can be inserted where. A page links its anchor namespace to
 * the namespace found for the page itself; that link is made after loading and made again when the
 * page is placed or gains a name. Changes of name and visibility are copied to the link as they
 * happen.
 */
#include "textdoc/pageelements.h"

#include "elements/schemefiler.h"
#include "foundation/localization.h"
#include "library/titlewriter.h"
#include "naming/namespace.h"
#include "naming/namespaceitem.h"
#include "processing/processingclasses.h"
#include "processing/substitution.h"
#include "textdoc/textdocimages.h"

#include <algorithm>

namespace {

// Content that embeds elements, with link words and the art font.
constexpr TTextorBehaviour kRichTextBehaviour = tbContent | tbLinkWords | tbArtFont;
constexpr TTextorBehaviour kPagePartContentBehaviour = tbStretchWidth | tbMinHeight120;
constexpr TTextorBehaviour kPageContentBehaviour = tbStretchWidth | tbMinHeight240;
constexpr TTextorBehaviour kPageCaptionBehaviour =
    tbContent | tbLinkWords | tbWideWhenEmpty | tbFieldFrame | tbArtFont | tbMaxWidth480;

// String numbers for LoadString, which the GetHint methods below look up at each call.
constexpr int kOwnerPageHint = 5930;
constexpr int kCaptionHint = 5931;
constexpr int kPageStyleHint = 5932;
constexpr int kContentStyleHint = 5933;

TElementClasses& MutableRichTextClasses()
{
    // Being local to the function, the list is built on first use, so a registration that runs
    // during static initialisation still finds it constructed.
    static TElementClasses classes;
    return classes;
}

} // namespace

// The shared list itself, not a copy: later registrations show through the reference, but they may
// invalidate iterators into it.
const TElementClasses& RichTextClasses()
{
    return MutableRichTextClasses();
}

// Appends the classes not yet listed, compared by pointer, so registering the same class twice
// leaves one entry and the order of first registration is kept. The list stores bare pointers, so
// a class must outlive its use here.
void AddRichTextClasses(const TElementClasses& classes)
{
    TElementClasses& all = MutableRichTextClasses();
    for (const TElementClass* elementClass : classes)
        if (std::find(all.begin(), all.end(), elementClass) == all.end())
            all.push_back(elementClass);
}

// --- TRichTextContainer ---------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TRichTextContainer, TTitledTextContainer)

TRichTextContainer::TRichTextContainer(TScheme* scheme) : TTitledTextContainer(scheme)
{
    SetCharOptions(tcoAnyText);
    SetBehaviour(Behaviour() | kRichTextBehaviour);
}

// Appends to what the caller already gathered: the registered rich-text classes first, then the
// inline ones. Nothing is cleared and the two lists are not compared with each other.
void TRichTextContainer::CollectInsertableClasses(TElementClasses& classes)
{
    const TElementClasses& rich = RichTextClasses();
    classes.insert(classes.end(), rich.begin(), rich.end());
    const TElementClasses& inline_ = TextContentInlineClasses();
    classes.insert(classes.end(), inline_.begin(), inline_.end());
}

bool TRichTextContainer::HandleMessage(TNodeMessage msg, TNotifyParam param1, TNotifyParam param2)
{
    // For this query param1 carries the address of the proposed target element. A page part is
    // accepted here; for other targets the base class decides.
    if (msg == kSubstitutionTargetQuery) {
        const auto* target = reinterpret_cast<const TElement*>(param1);
        if (dynamic_cast<const TElement_PagePart*>(target))
            return true;
    }
    return TTitledTextContainer::HandleMessage(msg, param1, param2);
}

TTextAttributesRef TRichTextContainer::RunAttributes(TKnot& charsKnot)
{
    // Style words in the run's "Data" win. A tag without a known word gives null and falls through
    // to the base's attributes.
    if (TTextAttributesRef own = TaggedRunAttributes(charsKnot.ReadString(QStringLiteral("Data"))))
        return own;
    return TTitledTextContainer::RunAttributes(charsKnot);
}

// Starts from the container's own attributes and adds the tag's styles to them, so a tag can
// switch a style on but not off. Null means the tag names no style.
TTextAttributesRef TRichTextContainer::TaggedRunAttributes(const QString& tag) const
{
    const TFontStyles styles = FontStylesOfTag(tag);
    if (!styles)
        return nullptr;
    const TTextAttributesRef base = TextAttributes();
    return ChangedAttributes<TTextAttributes>(base.get(), [&](TTextAttributes& value) {
        // The whole tag is kept, including words that name no style. Attributes that are not
        // TRichTextAttributes get the tag alone.
        value.SetDataTag(tag);
        if (auto* rich = dynamic_cast<TRichTextAttributes*>(&value))
            rich->SetStyle(rich->Style() | styles);
    });
}

// Combines the styles named by the space-separated words of the tag, ignoring case, order, repeats
// and unknown words: "bold Foo Underline" gives fsBold | fsUnderline, and an empty tag gives 0.
TFontStyles FontStylesOfTag(const QString& tag)
{
    static const std::pair<QStringView, TFontStyles> kWords[] = {
        {u"Bold", fsBold},
        {u"Italic", fsItalic},
        {u"Underline", fsUnderline},
        {u"StrikeOut", fsStrikeOut},
    };
    TFontStyles styles = 0;
    for (QStringView word : QStringView(tag).split(u' ', Qt::SkipEmptyParts))
        for (const auto& [name, style] : kWords)
            if (word.compare(name, Qt::CaseInsensitive) == 0)
                styles |= style;
    return styles;
}

// --- TPagePartContent -----------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TPagePartContent, TRichTextContainer)

TPagePartContent::TPagePartContent(TScheme* scheme) : TRichTextContainer(scheme)
{
    SetBehaviour(Behaviour() | kPagePartContentBehaviour);
}

void TPagePartContent::CollectInsertableClasses(TElementClasses& classes)
{
    TRichTextContainer::CollectInsertableClasses(classes);
    // Anchors and classes derived from them are not offered inside a page part. The removal runs
    // after the base has filled the list, and is skipped while no anchor class is set.
    if (const TElementClass* anchor = TPageAnchorsToRootConnection::AnchorClass())
        std::erase_if(classes, [anchor](const TElementClass* elementClass) {
            return elementClass->InheritsFrom(*anchor);
        });
}

// --- TElement_PagePart ----------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TElement_PagePart, TNamedElementWithContent)

TElement_PagePart::TElement_PagePart(TScheme* scheme)
    : TNamedElementWithContent(scheme, TPagePartContent::Class())
{
    NameField().SetImageIndex(TextDocImageIndex(TPageElementsCharImage::PagePart));
    CreateDescription();
    CreateExpandButton(true);
}

// Gathers the reference of each substitution met in the content. The pointers lead into those
// elements, so they are good only as long as the elements live.
void TElement_PagePart::CollectReferences(TTitledNameField&, std::vector<TReference*>& list) const
{
    if (TVisualElement* content = ContentContainer())
        content->ForEach([&list](TNode* node) {
            if (auto* substitution = dynamic_cast<TElement_Substitution*>(node))
                list.push_back(&substitution->Reference());
        });
}

// --- TPageContent ---------------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TPageContent, TRichTextContainer)

TPageContent::TPageContent(TScheme* scheme) : TRichTextContainer(scheme)
{
    SetBehaviour(Behaviour() | kPageContentBehaviour);
}

// --- the fields of a page -------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TPageNameField, TTitledNameField)
TESSEL_CONCRETE_ELEMENT_CLASS(TPageOwnerField, TReferenceField)

bool TPageOwnerField::AcceptsItem(TNamespaceItem* item) const
{
    // A missing item, or one whose target is not a page, is refused.
    return item && dynamic_cast<const TElement_Page*>(item->Target());
}

void TPageOwnerField::GetHint(QString& text) const
{
    text = LoadString(kOwnerPageHint);
}

TESSEL_CONCRETE_ELEMENT_CLASS(TPageCaptionField, TTextorElement)

TPageCaptionField::TPageCaptionField(TScheme* scheme) : TTextorElement(scheme)
{
    SetCharOptions(tcoOneLine);
    SetBehaviour(Behaviour() | kPageCaptionBehaviour);
}

void TPageCaptionField::GetHint(QString& text) const
{
    text = LoadString(kCaptionHint);
}

TESSEL_CONCRETE_ELEMENT_CLASS(TPageStyleField, TStyleField)

void TPageStyleField::GetHint(QString& text) const
{
    text = LoadString(m_role == TRole::Page ? kPageStyleHint : kContentStyleHint);
}

// --- TPageAnchorsToRootConnection -----------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TPageAnchorsToRootConnection, TNamedNamespaceConnection)

namespace {

// Returns the pointer by reference so that SetAnchorClass can assign through it; it is null until
// then.
const TElementClass*& MutableAnchorClass()
{
    static const TElementClass* anchorClass = nullptr;
    return anchorClass;
}

} // namespace

// Affects both Accepts below and the classes a page part offers. With null, Accepts refuses every
// item.
void TPageAnchorsToRootConnection::SetAnchorClass(const TElementClass* anchorClass)
{
    MutableAnchorClass() = anchorClass;
}

const TElementClass* TPageAnchorsToRootConnection::AnchorClass()
{
    return MutableAnchorClass();
}

bool TPageAnchorsToRootConnection::Accepts(TNamespaceItem* item) const
{
    if (!TNamedNamespaceConnection::Accepts(item))
        return false;
    // The element behind the item's origin is what counts, not the item's own target. An item
    // passes only if that element exists and its class is the anchor class or derives from it.
    const TElementClass* anchorClass = AnchorClass();
    TNamespaceItem* origin = item->Origin();
    const TElement* target = origin ? origin->Target() : nullptr;
    return anchorClass && target && target->ElementClass().InheritsFrom(*anchorClass);
}

// --- TElement_Page --------------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TElement_Page, TNamedElementWithContent)

TElement_Page::TElement_Page(TScheme* scheme)
    : TNamedElementWithContent(scheme, TPageContent::Class(), TPageNameField::Class()),
      m_ownerPage(CreatePart<TPageOwnerField>(this)),
      m_caption(CreatePart<TPageCaptionField>(this)), m_style(CreatePart<TPageStyleField>(this)),
      m_contentStyle(CreatePart<TPageStyleField>(this)), m_anchors(CreatePart<TNamespace>(this)),
      m_anchorsConnection(CreatePart<TPageAnchorsToRootConnection>(this))
{
    m_anchorsConnection->SetSource(m_anchors);
    // Sets the starting state; VisibilityChanged keeps it in step afterwards.
    m_anchorsConnection->SetPrivate(Visibility() == TNameVisibility::Private);
    // Both style fields share one class, and the role is what makes GetHint choose the content
    // text for this one.
    m_contentStyle->SetRole(TPageStyleField::TRole::Content);
    for (TVisualElement* part :
         std::initializer_list<TVisualElement*>{m_ownerPage, m_caption, m_style, m_contentStyle})
        part->SetVisualParent(this);
    NameField().SetImageIndex(TextDocImageIndex(TPageElementsCharImage::Page));
    CreateDescription();
    CreateExpandButton(true);
}

// Null when the owner field has no target or the target is not a page.
TElement_Page* TElement_Page::ParentPage() const
{
    TNamespaceItem* target = m_ownerPage->Target();
    return target ? dynamic_cast<TElement_Page*>(target->Target()) : nullptr;
}

// Reports the owner page alone; unlike a page part, a page does not list the substitutions in its
// content.
void TElement_Page::CollectReferences(TTitledNameField&, std::vector<TReference*>& list) const
{
    list.push_back(&m_ownerPage->Reference());
}

void TElement_Page::BuildTitle(TTitleWriter& writer)
{
    // The content goes last, after the expandable fields, so the base's title
    // is not used as it stands: name, owner page, then the details.
    TNamedElement::BuildTitle(writer);
    writer.EndLine();
    if (m_ownerPage->HasValue())
        writer.AddCharImage(TextDocImageIndex(TPageElementsCharImage::OwnerPage));
    writer.AddElement(m_ownerPage);
    // A collapsed page's title ends after the owner page. AllowsChildVisible must hide the same
    // three fields that are left out here.
    if (!IsExpanded())
        return;
    // Each label shows once its field is filled; the labels are the same in
    // every language.
    const auto field = [&writer](TTextorElement* element, const QString& label) {
        // An empty field is still added, only without its label, so it stays available for typing.
        writer.EndLine();
        if (element->HasValue())
            writer.AddCaption(label);
        writer.AddElement(element);
    };
    field(m_caption, QStringLiteral("caption"));
    field(m_style, QStringLiteral("style"));
    field(m_contentStyle, QStringLiteral("content style"));
    if (TVisualElement* content = ContentContainer()) {
        writer.EndLine();
        writer.AddContainer(content);
    }
}

// Parts are told apart by pointer because the two style fields have the same class. The null test
// keeps a null part from matching a member that is itself null.
void TElement_Page::PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name)
{
    if (part && part == m_ownerPage)
        name = QStringLiteral("OwnerPage");
    else if (part && part == m_caption)
        name = QStringLiteral("Caption");
    else if (part && part == m_style)
        name = QStringLiteral("Style");
    else if (part && part == m_contentStyle)
        name = QStringLiteral("ContentStyle");
    else if (part && part == m_anchors)
        name = QStringLiteral("AnchorsNamespace");
    else if (part && part == m_anchorsConnection)
        name = QStringLiteral("Connection");
    else
        TNamedElementWithContent::PartKnotName(part, filer, name);
}

// Caption and styles are visible only while expanded, matching BuildTitle; the owner page, the
// content and the rest follow the base.
bool TElement_Page::AllowsChildVisible(const TVisualElement* child) const
{
    if (child && (child == m_caption || child == m_style || child == m_contentStyle))
        return IsExpanded();
    return TNamedElementWithContent::AllowsChildVisible(child);
}

void TElement_Page::ConnectAnchors()
{
    // Out of the document (also on the way to being freed) the page's anchors
    // are visible nowhere else.
    TNamespace* target = IsDestroying() ? nullptr : FindNamespaceFor(this);
    // Target, name and name item are set together from the page's present state, so calling this
    // again is how the link is refreshed. Without a target the name item is dropped too.
    m_anchorsConnection->SetTarget(target);
    m_anchorsConnection->SetName(Name());
    m_anchorsConnection->SetNameItem(target ? NameField().Item() : nullptr);
}

void TElement_Page::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    TNamedElementWithContent::LoadFrom(loader, knot);
    // Connecting waits until loading is over, since Placed skips it while the scheme loads.
    loader.RegisterAfterLoad(
        &knot,
        [](TElement* element, TSchemeLoader&, TKnot*) {
            static_cast<TElement_Page*>(element)->ConnectAnchors();
        },
        this);
}

void TElement_Page::Placed()
{
    TNamedElementWithContent::Placed();
    // During loading the callback registered in LoadFrom does the work. A page being destroyed
    // goes on even then, so that ConnectAnchors clears the target and the name item.
    if (Scheme() && Scheme()->IsLoading() && !IsDestroying())
        return;
    ConnectAnchors();
}

// Only the text of the name is passed on; target and name item stay as they are.
void TElement_Page::NameChanged()
{
    TNamedElementWithContent::NameChanged();
    m_anchorsConnection->SetName(Name());
}

void TElement_Page::NameAdded()
{
    TNamedElementWithContent::NameAdded();
    // The name field's item is read afresh here, which a plain SetName would not do.
    ConnectAnchors();
}

void TElement_Page::NameRemoved()
{
    TNamedElementWithContent::NameRemoved();
    // Lets go of the item that has gone, while the target and the name text stay until the next
    // ConnectAnchors.
    m_anchorsConnection->SetNameItem(nullptr);
}

void TElement_Page::VisibilityChanged()
{
    TNamedElementWithContent::VisibilityChanged();
    m_anchorsConnection->SetPrivate(Visibility() == TNameVisibility::Private);
}

// The nearest page going up through the parents, starting with element itself, so a page answers
// itself. Null when element is null or lies in no page.
TElement_Page* PageOf(const TElement* element)
{
    for (const TElement* at = element; at; at = at->ParentElement())
        if (auto* page = dynamic_cast<const TElement_Page*>(at))
            return const_cast<TElement_Page*>(page);
    return nullptr;
}
