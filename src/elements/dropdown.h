#pragma once

#include "elements/sheet.h"
#include "elements/sheetinput.h"
#include "foundation/node.h"
#include "markup/colortext.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TCustomSheetCanvas;
class TDropDownList;
class TVisualElement;

// The system's warning sound for a refused choice. The application installs the
// hook; without one nothing sounds. An empty hook removes the installed one.
void SetBeepHook(std::function<void()> hook);
void SystemBeep();

// Where PaintEntry puts the parts of one row, in the canvas's coordinates.
struct TDropDownEntryLayout
{
    QRect expansionStrip; // the part with the expansion sign; empty without sub-entries
    TColor expansionStripColor = 0;
    QRect rowFill; // the rest of the row, filled when fillsRow
    bool fillsRow = false;
    TColor rowFillColor = 0;
    QPoint signAt;  // top-left of the collapsed or expanded sign
    int imageX = 0; // where DrawEntryImage starts
    QPoint captionAt;
    QPoint secondaryAt; // meaningful only with a secondary text
    TColor captionColor = 0;
    TColor secondaryColor = 0;
};

// One entry of a drop-down list; its children are its sub-entries. The list owns
// the entries through its root; the associated node is not owned.
class TDropDownItem : public TNode
{
public:
    static constexpr int kExpansionStripWidth = 24;
    static constexpr int kImageGap = 6;
    static constexpr int kSecondaryRightGap = 8;

    TDropDownItem(TDropDownList* list, int imageIndex, QString caption, QString substituteText,
                  TNode* node);

    TDropDownList* List() const { return m_list; }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index) { m_imageIndex = index; }
    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption; }
    const QString& SecondaryText() const { return m_secondaryText; }
    void SetSecondaryText(const QString& text) { m_secondaryText = text; }
    const QString& HintText() const { return m_hintText; }
    void SetHintText(const QString& text) { m_hintText = text; }
    const QString& SubstituteText() const { return m_substituteText; }
    // The caption, or the substitute text when the caption is empty.
    const QString& DisplayText() const;
    TNode* AssociatedNode() const { return m_node; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsChoosable() const { return m_choosable; }
    void SetChoosable(bool choosable) { m_choosable = choosable; }
    // Changing it goes through the list (TDropDownList::SetExpanded).
    bool IsExpanded() const { return m_expanded; }

    TDropDownItem* FirstEntry() const { return static_cast<TDropDownItem*>(FirstChild()); }
    TDropDownItem* NextEntry() const { return static_cast<TDropDownItem*>(NextSibling()); }
    TDropDownItem* ParentEntry() const { return static_cast<TDropDownItem*>(Parent()); }
    // 24 pixels for each level below the first.
    int Indentation() const;

    // What DrawEntryImage advances X by.
    virtual int EntryImageAdvance() const;
    // Draws the entry's picture vertically centred in rect at x and advances x.
    virtual void DrawEntryImage(TCustomSheetCanvas& canvas, const QRect& rect, int& x);
    // Paints the entry into rect, one row of the list.
    virtual void PaintEntry(TCustomSheetCanvas& canvas, const QRect& rect, bool selected);
    TDropDownEntryLayout LayoutEntry(TCustomSheetCanvas& canvas, const QRect& rect,
                                     bool selected) const;

private:
    friend class TDropDownList;

    TDropDownList* m_list;
    int m_imageIndex;
    QString m_caption;
    QString m_secondaryText;
    QString m_hintText;
    QString m_substituteText;
    TNode* m_node;
    bool m_enabled = true;
    bool m_choosable = true;
    bool m_expanded = false;
};

// A drop-down list of one element on one sheet: an invisible root entry whose
// descendants are the entries, the selected entry, the row height, width and
// place. The element that opens it owns it and closes it on the sheet before
// freeing it; the sheet only shows it. While it is
// shown and not held every change of expansion, selection, row height or width
// is announced to the sheet with kChanged.
class TDropDownList : public ISheetDropDown
{
public:
    static constexpr TNotifyCode kChanged = 9;
    static constexpr int kInitialItemHeight = 13;
    static constexpr int kWidthPadding = 38;
    static constexpr int kDefaultPageRows = 17;
    using TChooseCallback = std::function<void(TVisualElement* element, TDropDownList& list)>;

    TDropDownList(TSheet* sheet, TVisualElement* element, TChooseCallback choose);
    ~TDropDownList() override;
    TDropDownList(const TDropDownList&) = delete;
    TDropDownList& operator=(const TDropDownList&) = delete;

    TSheet* Sheet() const { return m_sheet; }
    TVisualElement* Element() const { return m_element; }
    TDropDownItem& Root() const { return *m_root; }
    bool IsEmpty() const { return !m_root->HasChildren(); }

    // Appends an entry to parent (nullptr: the root).
    TDropDownItem* AddEntry(TDropDownItem* parent, int imageIndex, const QString& caption,
                            const QString& substituteText = QString(), TNode* node = nullptr);
    // Appends an entry of a derived kind.
    TDropDownItem* AddEntry(TDropDownItem* parent, std::unique_ptr<TDropDownItem> entry);

    TDropDownItem* Selected() const { return m_selected; }
    // Expands every ancestor of entry; nullptr selects nothing.
    void Select(TDropDownItem* entry);
    // Expanding an entry collapses its siblings; collapsing leaves them alone.
    void SetExpanded(TDropDownItem* entry, bool expanded);
    // Toggles the selected entry's expansion and plays the drop-down sound.
    void ToggleExpanded();

    int ItemHeight() const { return m_itemHeight; }
    // The larger of the character picture height and the value font's line plus 6.
    void UpdateItemHeight();
    int Width() const { return m_width; }
    // The widest visible entry.
    void UpdateWidth();
    int EntryWidth(const TDropDownItem& entry) const;

    // In sheet coordinates: the element's rectangle the list hangs from.
    QPoint Position() const { return m_anchor.topLeft(); }
    QRect Anchor() const { return m_anchor; }
    void SetPosition(int left, int top);
    void SetAnchor(const QRect& rect);

    bool IsShown() const { return m_shown; }
    void SetShown(bool shown) { m_shown = shown; }
    void Hold() { ++m_holdCount; }
    void Release();
    bool IsHeld() const { return m_holdCount > 0; }

    // The rows the list window shows: entries in tree order, sub-entries only
    // under expanded entries.
    std::vector<TDropDownItem*> VisibleEntries() const;
    // The entry on the row at point (list coordinates, rows of ItemHeight
    // counted from topRow), or nullptr.
    TDropDownItem* EntryAt(QPoint point, int topRow = 0) const;
    // The list window's movement keys: Up, Down, Home, End, Page Up and Page Down
    // move the selection over the rows; answers whether the key was one of them.
    bool MoveSelection(TKey key, int pageRows = kDefaultPageRows);
    // The mouse released over entry at x (list coordinates): near the
    // expansion sign it toggles the sub-entries, otherwise a choosable entry is
    // accepted through the sheet.
    void ReleaseOn(TDropDownItem* entry, int x);

    // Calls the choose callback with the element and the list.
    void Choose();

    bool CurrentCanBeChosen() const override;
    bool CurrentHasSubEntries() const override;
    void ToggleCurrentExpansion() override;
    void Closed(bool accept) override;

private:
    void ApplyExpanded(TDropDownItem* entry, bool expanded);
    void Changed();
    TCustomSheetCanvas* Canvas() const;

    TSheet* m_sheet;
    TVisualElement* m_element;
    TChooseCallback m_choose;
    std::unique_ptr<TDropDownItem> m_root;
    TDropDownItem* m_selected = nullptr;
    int m_itemHeight = kInitialItemHeight;
    int m_width = 0;
    QRect m_anchor;
    bool m_shown = false;
    int m_holdCount = 0;
};
