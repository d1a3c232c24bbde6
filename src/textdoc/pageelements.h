#pragma once

#include "library/titledtextcontainer.h"
#include "naming/namedelement.h"
#include "naming/namespaceconnection.h"
#include "naming/referenceelement.h"
#include "textdoc/stylefields.h"

// The rich content of pages and page parts: text with the link words and the
// art font, in which the rich-text classes and substitutions stand; a
// substitution in it may also name a page part. A run's data tag made of the
// words "Bold", "Italic", "Underline" and "StrikeOut" (any case, separated by
// spaces) shows the run so; other tags are kept and show nothing.
class TRichTextContainer : public TTitledTextContainer
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TRichTextContainer(TScheme* scheme);

    void CollectInsertableClasses(TElementClasses& classes) override;
    bool HandleMessage(TNodeMessage msg, TNotifyParam param1, TNotifyParam param2) override;
    TTextAttributesRef RunAttributes(TKnot& charsKnot) override;
    TTextAttributesRef TaggedRunAttributes(const QString& tag) const override;
};

// The font styles (fsBold, fsItalic, fsUnderline, fsStrikeOut) a run's data tag
// names; 0 when it names none.
TFontStyles FontStylesOfTag(const QString& tag);

// The classes that may stand in rich content besides substitutions and the
// inline classes of text; empty until text elements register.
const TElementClasses& RichTextClasses();
// Adds classes at the end, once each; called at start, before any document is read.
void AddRichTextClasses(const TElementClasses& classes);

// The content of a page part: rich content of at least medium height.
class TPagePartContent final : public TRichTextContainer
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TPagePartContent(TScheme* scheme);

    // Those of rich content but anchors: a part may stand on many pages, and
    // an anchor belongs to one.
    void CollectInsertableClasses(TElementClasses& classes) override;
};

// A named, reusable piece of rich content that pages insert through a
// substitution. Private unless the user makes it public; starts expanded.
class TElement_PagePart final : public TNamedElementWithContent
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_PagePart(TScheme* scheme);

    TNamingMode NamingMode() const override { return 4; }
    // The names the substitutions of the content refer to.
    void CollectReferences(TTitledNameField& field, std::vector<TReference*>& list) const override;
};

// The content of a page: rich content of at least large height.
class TPageContent final : public TRichTextContainer
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TPageContent(TScheme* scheme);
};

// The name field of pages.
class TPageNameField final : public TTitledNameField
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TPageNameField(TScheme* scheme) : TTitledNameField(scheme) {}
};

// The page a page is logically subordinated to; only pages are accepted.
class TPageOwnerField final : public TReferenceField
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TPageOwnerField(TScheme* scheme) : TReferenceField(scheme) {}

    bool AcceptsItem(TNamespaceItem* item) const override;
    void GetHint(QString& text) const override;
};

// The heading of a page: one line of text with link words.
class TPageCaptionField final : public TTextorElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TPageCaptionField(TScheme* scheme);

    void GetHint(QString& text) const override;
};

// A style field of a page: its general style or the style of its content.
class TPageStyleField final : public TStyleField
{
    TESSEL_ELEMENT_CLASS
public:
    enum class TRole : quint8 { Page, Content };

    explicit TPageStyleField(TScheme* scheme) : TStyleField(scheme) {}

    TRole Role() const { return m_role; }
    void SetRole(TRole role) { m_role = role; }
    void GetHint(QString& text) const override;

private:
    TRole m_role = TRole::Page;
};

// Makes the anchors of a page visible where the page stands, qualified by the
// page's name ("Page.Anchor"): its source is the page's anchors namespace, its
// target the namespace that holds the page's name, and it connects only while
// the page has its name. Only anchors pass.
class TPageAnchorsToRootConnection final : public TNamedNamespaceConnection
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TPageAnchorsToRootConnection(TScheme* scheme) : TNamedNamespaceConnection(scheme) {}

    bool Accepts(TNamespaceItem* item) const override;

    // The class of anchors (and those derived from it); until one is named,
    // nothing passes. Called at start, before any document is read.
    static void SetAnchorClass(const TElementClass* anchorClass);
    static const TElementClass* AnchorClass();
};

// One output page: a named element with rich content, a heading, a general
// style and a style of its content, and an owner page that places it in the
// hierarchy of pages (top-level without one). Private unless the user makes it
// public; starts expanded.
class TElement_Page final : public TNamedElementWithContent
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_Page(TScheme* scheme);

    TPageOwnerField& OwnerPage() const { return *m_ownerPage; }
    TPageCaptionField& Caption() const { return *m_caption; }
    // The general page style ("Style"), a background for instance.
    TPageStyleField& Style() const { return *m_style; }
    // The style of the content ("ContentStyle"): fonts and paragraphs, and of
    // every element on the page that names no style of its own.
    TPageStyleField& ContentStyle() const { return *m_contentStyle; }
    // Where the anchors inside the page register their names.
    TNamespace& AnchorsNamespace() const { return *m_anchors; }
    TPageAnchorsToRootConnection& AnchorsConnection() const { return *m_anchorsConnection; }
    // The page named by the owner page field, or nullptr for a top-level page.
    TElement_Page* ParentPage() const;

    TNamingMode NamingMode() const override { return 4; }
    // The owner page, so that a page cannot become its own ancestor unnoticed.
    void CollectReferences(TTitledNameField& field, std::vector<TReference*>& list) const override;
    void BuildTitle(TTitleWriter& writer) override;
    void PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name) override;
    bool AllowsChildVisible(const TVisualElement* child) const override;
    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override;
    void Placed() override;
    void NameChanged() override;
    void NameAdded() override;
    void NameRemoved() override;
    void VisibilityChanged() override;

private:
    // Points the anchors connection at the namespace where the page stands,
    // under the page's name.
    void ConnectAnchors();

    TPageOwnerField* m_ownerPage;
    TPageCaptionField* m_caption;
    TPageStyleField* m_style;
    TPageStyleField* m_contentStyle;
    TNamespace* m_anchors;
    TPageAnchorsToRootConnection* m_anchorsConnection;
};

// The page an element stands in (itself when it is one); nullptr outside pages.
TElement_Page* PageOf(const TElement* element);
