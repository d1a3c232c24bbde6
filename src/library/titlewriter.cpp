/*
 * Builds a title as a flat list of items, breaks it into lines and gives the inner elements their
 * places. The owner adds items in reading order, then runs Measure, LayOut and Place in that
 * order, because each step reads what the one before left in the items and in m_lines. Lines refer
 * to their items by index, so the list must not change between LayOut and Place. Items without an
 * element only get their position and width recorded here, while elements are moved at once.
 */
#include "library/titlewriter.h"

#include "library/checkboxfield.h"
#include "library/titledtextcontainer.h"
#include "render/classimages.h"
#include "render/sheetcanvas.h"
#include "textor/textorelement.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The list grows by this many items at a time: titles are short.
constexpr size_t kGrowth = 10;

// A negative margin of an item counts with its absolute value between items.
QMargins AbsoluteMargins(const QMargins& margins)
{
    return QMargins(std::abs(margins.left()), std::abs(margins.top()), std::abs(margins.right()),
                    std::abs(margins.bottom()));
}

} // namespace

// Kinds that have no picture also get the small list, so callers must check the kind first, as
// Measure does.
const TImageList& TitleItemImages(TTitleItemKind kind)
{
    switch (kind) {
    case TTitleItemKind::CharImage:
        return ClassCharImages();
    case TTitleItemKind::LargeImage:
        return ClassLargeImages();
    default:
        return ClassSmallImages();
    }
}

namespace {

// Must choose by the same kinds as TitleItemImages: Measure takes the size from that list and the
// margins from this theme image, and the two have to belong together.
TSheetThemeImage ThemeImageOf(TTitleItemKind kind)
{
    switch (kind) {
    case TTitleItemKind::CharImage:
        return stiChar;
    case TTitleItemKind::LargeImage:
        return stiLarge;
    default:
        return stiSmall;
    }
}

// Step 2 of laying out a line: how far an item shorter than the band moves down.
int ShiftInBand(const TTitleItem& item, int band)
{
    const int difference = band - item.AlignedHeight();
    // The item that sets the band has a difference of 0 and stays at the top, so the extra pixel
    // of a caption below applies only beside something taller.
    if (difference <= 0)
        return 0;
    switch (item.kind) {
    case TTitleItemKind::Caption:
        // A caption sits one pixel below the middle: in a band of 20 an aligned height of 13
        // leaves 7, and 7 / 2 + 1 moves it down by 4.
        return difference / 2 + 1;
    case TTitleItemKind::ExpandButton:
    case TTitleItemKind::Element:
        switch (item.alignment) {
        case TTitleAlignment::Top:
            return 0;
        case TTitleAlignment::Middle:
            return difference / 2;
        case TTitleAlignment::Bottom:
            return difference;
        }
        return 0;
    // A container keeps to the top of the band however much taller its neighbours are.
    case TTitleItemKind::Container:
        return 0;
    default:
        return difference / 2;
    }
}

// The add methods of both kinds set endsLine, so nothing follows on the line that the stretched
// width could cover.
bool IsStretched(TTitleItemKind kind)
{
    return kind == TTitleItemKind::Container || kind == TTitleItemKind::Separator;
}

} // namespace

// The height an item is centred by: its first line if it has one, else all of it. Negative
// vertical margins are taken off, so a first line of 16 with margins of -2 and -1 counts as 13.
// The result never falls below 0.
int TTitleItem::AlignedHeight() const
{
    int aligned = firstLineHeight > 0 ? firstLineHeight : height;
    if (margins.top() < 0)
        aligned += margins.top();
    if (margins.bottom() < 0)
        aligned += margins.bottom();
    return std::max(0, aligned);
}

// Two margins that meet share their space instead of adding up: 4 and 6 give 6. A negative one
// takes away from the other, so 6 and -2 give 4, while 2 and -5 stop at 0.
int CombineMargins(int first, int second)
{
    if (first >= 0 && second >= 0)
        return std::max(first, second);
    return std::max(0, first + second);
}

// The order of the tests matters: a text's own frame decides first, and the container's margins
// are only the fallback for a text without one.
QMargins OuterMargins(const TVisualElement& element, const TSheetCanvas& canvas)
{
    if (const auto* text = dynamic_cast<const TTextorElement*>(&element)) {
        TSheetThemeElement frame;
        if (text->FrameThemeElement(frame))
            return canvas.ElementMargins(frame);
        // A container drawn without a frame of its own (inside a frame line
        // of its owner) keeps a container's distance all the same, so that its
        // text does not run over that line.
        if (dynamic_cast<const ITitledElementContainer*>(&element))
            return canvas.ElementMargins(steContainer);
    }
    // A check box draws its caption beside the box: its margins keep the
    // caption off the next item.
    if (dynamic_cast<const TCheckBoxField*>(&element))
        return canvas.ElementMargins(steCheckBox);
    return QMargins();
}

// --- building -----------------------------------------------------------------------------

void TTitleWriter::Add(TTitleItem item)
{
    // Clearing a vector keeps its capacity, so building a title of the same length again allocates
    // nothing.
    if (m_items.size() == m_items.capacity())
        m_items.reserve(m_items.capacity() + kGrowth);
    m_items.push_back(std::move(item));
}

void TTitleWriter::AddCaption(const QString& text)
{
    Add({.kind = TTitleItemKind::Caption, .text = text});
}

// The button must not be null, since Measure reads its size unchecked; the same holds for
// containers and elements.
void TTitleWriter::AddExpandButton(TVisualElement* button)
{
    Add({.kind = TTitleItemKind::ExpandButton,
         .element = button,
         .alignment = TTitleAlignment::Middle});
}

void TTitleWriter::AddContainer(TVisualElement* container)
{
    Add({.kind = TTitleItemKind::Container, .endsLine = true, .element = container});
}

void TTitleWriter::AddElement(TVisualElement* element, TTitleAlignment alignment)
{
    Add({.kind = TTitleItemKind::Element, .element = element, .alignment = alignment});
}

void TTitleWriter::AddSpace(int width)
{
    Add({.kind = TTitleItemKind::Space, .value = width});
}

void TTitleWriter::AddCharImage(int index)
{
    Add({.kind = TTitleItemKind::CharImage, .value = index});
}

void TTitleWriter::AddSmallImage(int index)
{
    Add({.kind = TTitleItemKind::SmallImage, .value = index});
}

void TTitleWriter::AddLargeImage(int index)
{
    Add({.kind = TTitleItemKind::LargeImage, .value = index});
}

void TTitleWriter::AddSeparator()
{
    Add({.kind = TTitleItemKind::Separator, .endsLine = true});
}

// Only marks the last item, so a call on an empty title or a second call in a row does nothing and
// cannot make a blank line.
void TTitleWriter::EndLine()
{
    if (!m_items.empty())
        m_items.back().endsLine = true;
}

bool TTitleWriter::Contains(const TVisualElement* element) const
{
    return element && std::any_of(m_items.begin(), m_items.end(), [&](const TTitleItem& item) {
               return item.element == element && (item.kind == TTitleItemKind::ExpandButton ||
                                                  item.kind == TTitleItemKind::Container ||
                                                  item.kind == TTitleItemKind::Element);
           });
}

// The lines go together with the items, because their indices would otherwise point at items that
// are gone.
void TTitleWriter::Clear()
{
    m_items.clear();
    m_lines.clear();
}

// --- measuring ------------------------------------------------------------------------------

void TTitleWriter::Measure(TSheetCanvas& canvas, bool arranging)
{
    const TSheetTheme& theme = canvas.Theme();
    for (TTitleItem& item : m_items) {
        // Each item is measured once, and nothing here resets the mark: a part whose size has
        // changed is measured anew only after the title is cleared and built again.
        if (item.measured)
            continue;
        item.measured = true;
        item.firstLineHeight = 0;
        switch (item.kind) {
        case TTitleItemKind::Caption:
            item.width = canvas.CaptionTextWidth(item.text);
            item.height = canvas.CaptionLineHeight();
            item.margins = theme.CaptionInsets();
            break;
        case TTitleItemKind::ExpandButton:
            item.width = item.element->Width();
            // The slot is at least as high as a caption line, but the button is aligned by its own
            // height. A button of 9 beside a caption line of 15 reserves 15 and, in a band of 15,
            // moves down by 3.
            item.height = std::max(item.element->Height(), canvas.CaptionLineHeight());
            item.firstLineHeight = item.element->Height();
            item.margins = canvas.ElementMargins(steCollapsed);
            break;
        case TTitleItemKind::Container:
        case TTitleItemKind::Element: {
            // The bounds of a container may still be those of the last placement. While arranging,
            // its desired size replaces them, or a stretched title could not become narrower
            // again.
            QSize size = item.element->BoundsRect().size();
            const auto* container = dynamic_cast<const ITitledElementContainer*>(item.element);
            if (arranging && container)
                size = container->DesiredSize();
            item.width = size.width();
            item.height = size.height();
            if (const auto* text = dynamic_cast<const TTextorElement*>(item.element))
                item.firstLineHeight = std::min(text->LineHeight(), item.height);
            item.margins = OuterMargins(*item.element, canvas);
            break;
        }
        case TTitleItemKind::Space:
            item.width = item.value;
            item.height = 0;
            item.margins = QMargins();
            break;
        case TTitleItemKind::CharImage:
        case TTitleItemKind::SmallImage:
        case TTitleItemKind::LargeImage: {
            const QSize size = TitleItemImages(item.kind).Size();
            item.width = size.width();
            item.height = size.height();
            item.margins = theme.Image(ThemeImageOf(item.kind)).margins;
            break;
        }
        case TTitleItemKind::Separator:
            // No width of its own, so a separator does not widen the title; Place stretches it to
            // the right edge.
            item.width = 0;
            item.height = canvas.PieceSize(steLine).height();
            item.margins = canvas.ElementMargins(steLine);
            break;
        }
    }
}

// --- laying out -------------------------------------------------------------------------------

TTitleLine TTitleWriter::LayOutLine(int start)
{
    // Takes at least the item at start, which must therefore exist. The first loop has to finish
    // before the second, as a shift depends on the final band.
    TTitleLine line;
    line.first = start;
    line.last = start;
    while (line.last + 1 < Count() && !Item(line.last).endsLine)
        ++line.last;
    for (int i = line.first; i <= line.last; ++i) {
        const TTitleItem& item = Item(i);
        line.height = std::max(line.height, item.SlotHeight());
        line.band = std::max(line.band, item.AlignedHeight());
    }
    line.extraAbove = 0;
    line.extraBelow = 0;
    for (int i = line.first; i <= line.last; ++i) {
        TTitleItem& item = Item(i);
        item.shift = ShiftInBand(item, line.band);
        const QMargins margins = AbsoluteMargins(item.margins);
        // Moving an item down already gives it part of its upper margin: a margin of 5 with a
        // shift of 3 needs only 2 more above the line. Below, a shift of 3, a slot of 10 and a
        // margin of 4 in a line of 15 need 2 more.
        line.extraAbove = std::max(line.extraAbove, margins.top() - item.shift);
        line.extraBelow = std::max(line.extraBelow,
                                   item.shift + item.SlotHeight() + margins.bottom() - line.height);
    }
    return line;
}

QSize TTitleWriter::LayOut(const QMargins& insets)
{
    m_lines.clear();
    int height = 0;
    int width = 0;
    for (int start = 0; start < Count();) {
        TTitleLine line = LayOutLine(start);
        height += m_lines.empty() ? CombineMargins(insets.top(), line.extraAbove)
                                  : GapBelow(m_lines.back(), line.extraAbove);
        line.top = height;
        height += line.height;
        // With insets of 4, two items of 20 and 30 whose side margins are 2, 2 and 6, 2 give 4 +
        // 20 + 6 + 30 + 4 = 64.
        int x = CombineMargins(insets.left(), std::abs(Item(line.first).margins.left()));
        for (int i = line.first; i <= line.last; ++i) {
            const TTitleItem& item = Item(i);
            x += item.SlotWidth();
            const int right = std::abs(item.margins.right());
            x += i < line.last ? CombineMargins(right, std::abs(Item(i + 1).margins.left()))
                               : CombineMargins(right, insets.right());
        }
        line.width = x;
        width = std::max(width, x);
        m_lines.push_back(line);
        start = line.last + 1;
    }
    // An empty title is as large as its insets, and there is no last line to read below.
    if (m_lines.empty())
        return QSize(insets.left() + insets.right(), insets.top() + insets.bottom());
    height += GapBelow(m_lines.back(), insets.bottom());
    return QSize(width, height);
}

// Expects the insets LayOut was given. The extra height is added to the stored lines themselves,
// so LayOut must run again before another call, or it would count twice. If content is not in the
// title, the extra height goes unused.
void TTitleWriter::Place(const QMargins& insets, int width, int extraHeight,
                         const TVisualElement* content)
{
    int moved = 0; // the extra height given to content, below it
    for (TTitleLine& line : m_lines) {
        line.top += moved;
        int x = CombineMargins(insets.left(), std::abs(Item(line.first).margins.left()));
        int lineExtra = 0;
        for (int i = line.first; i <= line.last; ++i) {
            TTitleItem& item = Item(i);
            const int right = std::abs(item.margins.right());
            const int gapAfter = i < line.last
                                     ? CombineMargins(right, std::abs(Item(i + 1).margins.left()))
                                     : CombineMargins(right, insets.right());
            // A negative left or top margin draws the item shifted by it.
            const int drawX = x + std::min(0, item.margins.left());
            const int drawY = line.top + item.shift + std::min(0, item.margins.top());
            item.position = QPoint(drawX, drawY);
            // In a width of 200, an item at 4 with a gap of 4 after it becomes 192 wide, but never
            // narrower than measured.
            item.placedWidth =
                IsStretched(item.kind) ? std::max(item.width, width - gapAfter - x) : item.width;
            if (TVisualElement* element = item.element) {
                int height = item.height;
                // The measured height may have been raised to the caption line; the button itself
                // keeps its own.
                if (item.kind == TTitleItemKind::ExpandButton)
                    height = element->Height();
                if (element == content && extraHeight > 0) {
                    height += extraHeight;
                    lineExtra = extraHeight;
                }
                const QRect rect(drawX, drawY, item.placedWidth, height);
                if (auto* container = dynamic_cast<ITitledElementContainer*>(element))
                    container->PlaceInTitle(rect);
                else
                    element->SetBounds(rect.x(), rect.y(), element->Descent(), element->Height(),
                                       element->Width());
            }
            // Advances from the unshifted x, so an item drawn further left by a negative margin
            // does not pull the next ones along by that shift.
            x += item.SlotWidth() + gapAfter;
        }
        line.height += lineExtra;
        // Added after the line is done, so the line holding the content keeps its top and only the
        // lines below it move down.
        moved += lineExtra;
    }
}
