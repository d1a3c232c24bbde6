#pragma once

#include "library/describedelement.h"
#include "library/titlewriter.h"

class TExpandButton;
class TTitledTextContainer;

// The frame bits of a titled element: the first of the three kind bits that is
// set chooses the frame; the last re-arranges the element when a text inside
// it reports another font or size.
using TTitledFrameBits = quint8;
enum TTitledFrameBit : TTitledFrameBits {
    tfbCommand = 1,
    tfbTechnical = 2,
    tfbExpression = 4,
    tfbArrangeOnTextChange = 8,
};

// An element drawn as a framed box whose inner parts are laid out by its
// title: each class describes the title in BuildTitle, and Arrange measures
// it, lays it out in lines, grows it to the minimum size (the extra height
// goes to the content container) and places the parts. Captions, images and
// separators of the title are painted by the element; its parts paint
// themselves. Arranging happens only on a sheet, while shown and not loading.
class TCustomTitledElement : public TCustomDescribedElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TCustomTitledElement(TScheme* scheme);

    void Arrange();
    bool IsArranging() const { return m_arranging; }
    // The title of the last arrangement, with its items where they were placed.
    const TTitleWriter& Title() const { return m_title; }
    TTitledFrameBits FrameBits() const { return m_frameBits; }

    virtual bool IsExpanded() const { return true; }
    virtual void SetExpanded(bool) {}
    virtual void SetUserSize(int, int) {}

    // --- the title protocol ----------------------------------------------------
    virtual void BuildTitle(TTitleWriter&) {}
    virtual void ButtonClicked(TVisualElement*) { Arrange(); }
    virtual TVisualElement* ContentContainer() const { return nullptr; }
    virtual void MinimumSize(int& width, int& height) const;
    virtual void PaintFrame(TSheetCanvas&, const QRect&) {}

    // --- element and visual protocol ------------------------------------------------
    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override;
    bool PartMessage(TElement* part, TNodeMessage msg, TNotifyParam param1,
                     TNotifyParam param2) override;
    void Rearrange(bool force, bool& changed, bool& widthChanged, bool& heightChanged) override;
    void ChildBoundsChanged(TVisualElement* child, const QRect& oldRect, int oldDescent) override;
    void ChildVisibleChanged(TVisualElement* child) override;
    void VisibleChanged() override;
    void GetInsets(QMargins& insets) const override;
    void GetMaxSize(const TVisualElement* child, QSize& size) const override;
    void PaintBackground(TSheetCanvas& canvas, TPaintFlags flags) override;

protected:
    void SetFrameBits(TTitledFrameBits bits) { m_frameBits = bits; }
    // The theme element whose padding are the element's insets; none by default.
    virtual bool InsetsThemeElement(TSheetThemeElement& element) const;
    // Builds the title again and lets the parts show or hide by it.
    void RebuildTitle();

private:
    bool CanArrange() const;
    // The distance from the element's baseline to its bottom.
    int ComputeDescent(TSheetCanvas& canvas, const QMargins& insets) const;

    TTitleWriter m_title;
    bool m_arranging = false;
    TTitledFrameBits m_frameBits = 0;
};

// A titled element with a frame of its kind, an optional expand button (the
// part "Expanded") and a size the user may give it.
class TTitledElement : public TCustomTitledElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TTitledElement(TScheme* scheme);

    TExpandButton* ExpandButton() const { return m_expandButton; }
    // True without an expand button.
    bool IsExpanded() const override;
    // Not undoable; through the button.
    void SetExpanded(bool expanded) override;
    // Through the button's undoable press (with its sound).
    void ToggleExpandedUndoable();
    int UserWidth() const { return m_userWidth; }
    int UserHeight() const { return m_userHeight; }
    void SetUserSize(int width, int height) override;
    // Whether "Width" and "Height" are stored; no class here is.
    virtual bool IsResizable() const { return false; }

    virtual TSheetThemeElement FrameElement() const;
    // The base title: the expand button.
    void BuildTitle(TTitleWriter& writer) override;
    void MinimumSize(int& width, int& height) const override;
    void PaintFrame(TSheetCanvas& canvas, const QRect& bounds) override;

    void PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name) override;
    bool AllowsChildVisible(const TVisualElement* child) const override;
    void RevealChild(TVisualElement* child) override;
    void CollectPaletteItems(std::vector<TPaletteItem*>& items) override;
    void GetPaletteItemState(const TPaletteItem& item, TPaletteItemState& state) const override;
    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override;
    void SaveTo(TSchemeSaver& saver, TKnot& knot) override;
    bool PartMessage(TElement* part, TNodeMessage msg, TNotifyParam param1,
                     TNotifyParam param2) override;

protected:
    // The button goes in front of the element's first child.
    void CreateExpandButton(bool initiallyExpanded);
    bool InsetsThemeElement(TSheetThemeElement& element) const override;
    // Shows or hides the parts outside the title after a change of state.
    void ExpandedChanged();

private:
    TExpandButton* m_expandButton = nullptr;
    qint32 m_userWidth = 0;
    qint32 m_userHeight = 0;
};

// A titled element with one content container (the part "Content") of its
// content class, a TTitledTextContainer unless a derived class names another
// (it is made in the constructor, where a virtual call would not reach the
// derived class). Its title is the base title and, while expanded, the
// content on a line of its own.
class TTitledElementWithContent : public TTitledElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TTitledElementWithContent(TScheme* scheme,
                                       const TElementClass& contentClass = DefaultContentClass());

    const TElementClass& ContentClass() const { return m_contentClass; }
    static const TElementClass& DefaultContentClass();
    TVisualElement* ContentContainer() const override { return m_content; }
    void BuildTitle(TTitleWriter& writer) override;
    void PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name) override;

private:
    const TElementClass& m_contentClass;
    TVisualElement* m_content = nullptr;
};

// For titled elements that hold a content container: makes the container from
// its class as a part of owner, shown inside it, and lays it out on a line of
// its own below the title while the owner is expanded.
TVisualElement* CreateContentPart(TVisualElement& owner, TScheme* scheme,
                                  const TElementClass& contentClass);
void AddContentBelowTitle(TTitleWriter& writer, TVisualElement* content, bool expanded);

// The walks of the edit window's collapse and expand commands, over every
// titled element with an expand button below root (root included). Not
// undoable: they change how much of the document shows, not the document.
void CollapseAll(TElement& root);
void ExpandAll(TElement& root);
// Expands the elements whose expand button shows data and collapses the rest.
void ExpandNotEmpty(TElement& root);
