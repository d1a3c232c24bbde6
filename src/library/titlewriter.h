#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>
#include <QString>

#include <vector>

class TImageList;
class TSheetCanvas;
class TVisualElement;

// What one item of a title is.
enum class TTitleItemKind : quint8 {
    Caption = 0,
    ExpandButton = 1,
    Container = 2, // a text container: it ends its line and stretches to the right edge
    Element = 3,
    Space = 4,
    CharImage = 5,
    SmallImage = 6,
    LargeImage = 7,
    Separator = 8, // a line across the element; it ends its line
};

// Where a button or an element sits in a line taller than itself.
enum class TTitleAlignment : quint8 { Top = 0, Middle = 1, Bottom = 2 };

// One item of a title. The size, first-line height and margins are measured once
// per pass; shift and position are what the layout made of them.
struct TTitleItem
{
    TTitleItemKind kind = TTitleItemKind::Caption;
    bool endsLine = false;
    QString text{};                    // Caption
    TVisualElement* element = nullptr; // ExpandButton, Container, Element
    qint32 value = 0;                  // the width of a Space, the picture of an image
    TTitleAlignment alignment = TTitleAlignment::Top;
    qint32 width = 0;
    qint32 height = 0;
    qint32 firstLineHeight = 0; // 0: the height
    QMargins margins{};
    bool measured = false;

    // Set by the layout: how far the item moves down in its line, and the
    // top-left where it is drawn (in the titled element's coordinates).
    int shift = 0;
    QPoint position{};
    // The width of a stretched container or separator.
    int placedWidth = 0;

    // The height the item lines up with: its first line, less a negative top
    // or bottom margin.
    int AlignedHeight() const;
    // The room the item takes in its line: a negative right or bottom margin
    // widens it by that much.
    int SlotWidth() const { return width + (margins.right() < 0 ? -margins.right() : 0); }
    int SlotHeight() const { return height + (margins.bottom() < 0 ? -margins.bottom() : 0); }
};

// Two neighbouring margins (or a margin and an inset) as one gap: the larger
// when both are at least 0, else their sum, never below 0.
int CombineMargins(int first, int second);

// One line of a laid-out title: the items first to last, its height, the band
// its items line up in (the largest first-line height), and how far its items
// reach out above and below it.
struct TTitleLine
{
    int first = 0;
    int last = 0;
    int height = 0;
    int band = 0;
    int extraAbove = 0;
    int extraBelow = 0;
    int top = 0;   // placing: the line's top
    int width = 0; // measuring: items, gaps, the right margin and the inset
};

// The list of title items of one layout pass. A titled element describes its
// title by adding items (BuildTitle); the writer measures them, lays them out
// in lines and places them. It does not own the elements of its items.
class TTitleWriter
{
public:
    void AddCaption(const QString& text);
    void AddExpandButton(TVisualElement* button);
    void AddContainer(TVisualElement* container);
    void AddElement(TVisualElement* element, TTitleAlignment alignment = TTitleAlignment::Top);
    void AddSpace(int width);
    void AddCharImage(int index);
    void AddSmallImage(int index);
    void AddLargeImage(int index);
    void AddSeparator();
    // Marks the last item as the end of its line.
    void EndLine();
    // Whether element is the element of a button, container or element item.
    bool Contains(const TVisualElement* element) const;
    void Clear();

    int Count() const { return int(m_items.size()); }
    TTitleItem& Item(int index) { return m_items[size_t(index)]; }
    const TTitleItem& Item(int index) const { return m_items[size_t(index)]; }
    const std::vector<TTitleLine>& Lines() const { return m_lines; }

    // Measures the items not measured yet. While arranging, a text container
    // gives the size it wants instead of the one it has.
    void Measure(TSheetCanvas& canvas, bool arranging);
    // The line from start to the first item that ends a line (step of both passes).
    TTitleLine LayOutLine(int start);
    // The measuring pass: the lines stacked inside insets; answers the natural size.
    QSize LayOut(const QMargins& insets);
    // The placing pass for an element width wide: items left to right, buttons
    // and elements moved to their place, containers stretched to the right edge
    // and content given extraHeight below its own. Sets the elements' bounds.
    void Place(const QMargins& insets, int width, int extraHeight, const TVisualElement* content);

private:
    void Add(TTitleItem item);
    // The gap between two lines (or a line and an inset).
    static int GapBelow(const TTitleLine& line, int next)
    {
        return CombineMargins(line.extraBelow, next);
    }

    std::vector<TTitleItem> m_items;
    std::vector<TTitleLine> m_lines;
};

// The image list of an image item's kind (12, 16 or 32 pixel pictures).
const TImageList& TitleItemImages(TTitleItemKind kind);

// The margins a title gives an element beside it: those of its frame (a
// container without one keeps the margins of the container frame).
QMargins OuterMargins(const TVisualElement& element, const TSheetCanvas& canvas);
