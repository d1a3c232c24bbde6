/*
 * Keeps, lays out and paints the tree of entries behind a drop-down list and handles movement and
 * choice in it. The entries hang below an invisible root; VisibleEntries flattens the expanded
 * part into rows, and width, hit testing and key movement all work on those rows. Changes of
 * selection, expansion, row height and width end in Changed, which stays silent while the list is
 * held or not shown. Compound steps therefore wrap their parts in Hold and Release and call
 * Changed once afterwards. A mouse choice goes out through the sheet's CloseDropDown, and Closed
 * with accept set runs the callback.
 */
#include "elements/dropdown.h"

#include "elements/visualelement.h"
#include "render/classimages.h"
#include "render/sheetcanvas.h"

#include <algorithm>

namespace {

std::function<void()>& BeepHook()
{
    // Being local, the hook is constructed on first use, so it can be set even during static
    // initialisation.
    static std::function<void()> hook;
    return hook;
}

// System colours by their stored index.
constexpr TColor SystemColor(quint8 index)
{
    // The index sits in the low byte under a top byte of 0xFF: index 13 gives 0xFF00000D.
    return 0xFF000000u | index;
}
constexpr TColor kListColor = SystemColor(5);
constexpr TColor kWindowTextColor = SystemColor(8);
constexpr TColor kSelectionColor = SystemColor(13);
constexpr TColor kHighlightTextColor = SystemColor(14);
constexpr TColor kGrayTextColor = SystemColor(17);
constexpr TColor kDisabledEntryColor = MakeColor(128, 128, 128);

const QString kDropDownSound = QStringLiteral("diClassesDropDownSound");

} // namespace

void SetBeepHook(std::function<void()> hook)
{
    BeepHook() = std::move(hook);
}

void SystemBeep()
{
    // An empty std::function tests as false, so nothing is called without a hook.
    if (const auto& hook = BeepHook())
        hook();
}

// --- TDropDownItem -------------------------------------------------------------------------

TDropDownItem::TDropDownItem(TDropDownList* list, int imageIndex, QString caption,
                             QString substituteText, TNode* node)
    : m_list(list), m_imageIndex(imageIndex), m_caption(std::move(caption)),
      m_substituteText(std::move(substituteText)), m_node(node)
{
}

const QString& TDropDownItem::DisplayText() const
{
    return m_caption.isEmpty() ? m_substituteText : m_caption;
}

int TDropDownItem::Indentation() const
{
    // Level 1 gives 0 and level 3 gives 48. The lower bound keeps an entry at level 0 from getting
    // a negative indentation.
    return kExpansionStripWidth * std::max(0, Level() - 1);
}

int TDropDownItem::EntryImageAdvance() const
{
    // A negative image index means no picture, and then no gap is reserved either.
    return m_imageIndex >= 0 ? ClassCharImages().Width() + kImageGap : 0;
}

void TDropDownItem::DrawEntryImage(TCustomSheetCanvas& canvas, const QRect& rect, int& x)
{
    if (m_imageIndex < 0)
        return;
    const TImageList& images = ClassCharImages();
    const int y = rect.top() + (rect.height() - images.Height()) / 2;
    images.Draw(canvas, x, y, m_imageIndex,
                m_enabled ? TImageDrawing::Normal : TImageDrawing::Dimmed);
    x += EntryImageAdvance();
}

// Works out positions and colours without drawing. For a level 2 entry with sub-entries in a row
// starting at 0, the strip covers 0 to 47, the sign is centred in 24 to 47, and the row fill and
// picture start at 48.
TDropDownEntryLayout TDropDownItem::LayoutEntry(TCustomSheetCanvas& canvas, const QRect& rect,
                                                bool selected) const
{
    TDropDownEntryLayout layout;
    // A selected entry that cannot be chosen keeps the normal row and text colours; only its
    // expansion strip, if it has one, shows the selection.
    const bool selectedChoosable = selected && m_choosable;
    int x = rect.left() + Indentation();
    if (HasChildren()) {
        // A QRect built from two points includes both corners, hence the minus 1.
        layout.expansionStrip = QRect(QPoint(rect.left(), rect.top()),
                                      QPoint(x + kExpansionStripWidth - 1, rect.bottom()));
        layout.expansionStripColor = selected ? kSelectionColor : kListColor;
        layout.rowFill = QRect(QPoint(x + kExpansionStripWidth, rect.top()), rect.bottomRight());
        const TImageList& signs = ClassCharImages();
        layout.signAt = QPoint(x + (kExpansionStripWidth - signs.Width()) / 2,
                               rect.top() + (rect.height() - signs.Height()) / 2);
    } else {
        layout.rowFill = rect;
    }
    // A row with sub-entries is filled beyond its strip only when selected and choosable;
    // otherwise PaintEntry leaves that part as it is.
    layout.fillsRow = selectedChoosable || !HasChildren();
    layout.rowFillColor = selectedChoosable ? kSelectionColor : kListColor;
    // Entries without sub-entries skip the strip's width too, so captions on one level line up.
    x += kExpansionStripWidth;
    layout.imageX = x;
    x += EntryImageAdvance();

    // Both texts share this top. The secondary text is placed from rect.right() + 1 because
    // QRect's right is the last column inside: in a row 200 wide from 0, a text 40 wide starts at
    // 199 + 1 - 8 - 40 = 152.
    const int textTop = rect.top() + (rect.height() - canvas.ValueLineHeight()) / 2;
    layout.captionAt = QPoint(x, textTop);
    if (!m_secondaryText.isEmpty())
        layout.secondaryAt =
            QPoint(rect.right() + 1 - kSecondaryRightGap - canvas.ValueTextWidth(m_secondaryText),
                   textTop);
    // Disabled wins over selected: the text stays grey even on the selection colour.
    if (!m_enabled) {
        layout.captionColor = kDisabledEntryColor;
        layout.secondaryColor = kDisabledEntryColor;
    } else {
        layout.captionColor = selectedChoosable ? kHighlightTextColor : kWindowTextColor;
        layout.secondaryColor = selectedChoosable ? kHighlightTextColor : kGrayTextColor;
    }
    return layout;
}

void TDropDownItem::PaintEntry(TCustomSheetCanvas& canvas, const QRect& rect, bool selected)
{
    const TDropDownEntryLayout layout = LayoutEntry(canvas, rect, selected);
    if (!layout.expansionStrip.isEmpty()) {
        canvas.FillRectangle(layout.expansionStrip, 0, layout.expansionStripColor, kNoColor);
        const TClassCharImage sign =
            m_expanded ? TClassCharImage::Expanded : TClassCharImage::Collapsed;
        ClassCharImages().Draw(canvas, layout.signAt.x(), layout.signAt.y(), ClassImageIndex(sign));
    }
    if (layout.fillsRow && !layout.rowFill.isEmpty())
        canvas.FillRectangle(layout.rowFill, 0, layout.rowFillColor, kNoColor);
    // A copy, since DrawEntryImage moves it past the picture.
    int x = layout.imageX;
    DrawEntryImage(canvas, rect, x);
    // A derived image may be wider than EntryImageAdvance says; the text follows it.
    const int captionX = std::max(x, layout.captionAt.x());
    canvas.TextOutValue(captionX, layout.captionAt.y(), DisplayText(), layout.captionColor);
    if (!m_secondaryText.isEmpty())
        canvas.TextOutValue(layout.secondaryAt.x(), layout.secondaryAt.y(), m_secondaryText,
                            layout.secondaryColor);
}

// --- TDropDownList -------------------------------------------------------------------------

TDropDownList::TDropDownList(TSheet* sheet, TVisualElement* element, TChooseCallback choose)
    : m_sheet(sheet), m_element(element), m_choose(std::move(choose)),
      m_root(std::make_unique<TDropDownItem>(this, -1, QString(), QString(), nullptr))
{
}

TDropDownList::~TDropDownList() = default;

TDropDownItem* TDropDownList::AddEntry(TDropDownItem* parent, int imageIndex,
                                       const QString& caption, const QString& substituteText,
                                       TNode* node)
{
    return AddEntry(
        parent, std::make_unique<TDropDownItem>(this, imageIndex, caption, substituteText, node));
}

TDropDownItem* TDropDownList::AddEntry(TDropDownItem* parent, std::unique_ptr<TDropDownItem> entry)
{
    // The tree takes over ownership from the unique_ptr. The list pointer is set again because a
    // derived entry may have been built with another one; parent has to belong to this list.
    TDropDownItem* added = entry.release();
    added->m_list = this;
    added->SetParent(parent ? parent : m_root.get());
    return added;
}

void TDropDownList::Release()
{
    // A surplus call is ignored. Releasing announces nothing by itself, so the holder calls
    // Changed afterwards.
    if (m_holdCount > 0)
        --m_holdCount;
}

void TDropDownList::Changed()
{
    // A change that arrives while the list is held is dropped, not queued.
    if (m_shown && m_holdCount == 0 && m_sheet)
        m_sheet->Notify(kChanged);
}

TCustomSheetCanvas* TDropDownList::Canvas() const
{
    return m_sheet ? m_sheet->Canvas() : nullptr;
}

// Sets the flags only, without measuring or notifying. Siblings lose their own flag, but entries
// below them keep theirs and reappear as they were when the sibling is expanded again.
void TDropDownList::ApplyExpanded(TDropDownItem* entry, bool expanded)
{
    entry->m_expanded = expanded;
    if (!expanded || !entry->Parent())
        return;
    for (TNode* sibling = entry->Parent()->FirstChild(); sibling; sibling = sibling->NextSibling())
        if (sibling != entry)
            static_cast<TDropDownItem*>(sibling)->m_expanded = false;
}

void TDropDownList::SetExpanded(TDropDownItem* entry, bool expanded)
{
    if (!entry || entry == m_root.get() || entry->m_expanded == expanded)
        return;
    if (m_holdCount > 0) {
        // Whoever holds the list finishes the change and announces it.
        entry->m_expanded = expanded;
        return;
    }
    // Without the hold, a new width would notify the sheet once from UpdateWidth and again from
    // the call below.
    Hold();
    ApplyExpanded(entry, expanded);
    UpdateWidth();
    Release();
    Changed();
}

void TDropDownList::ToggleCurrentExpansion()
{
    if (m_selected && m_selected->HasChildren())
        SetExpanded(m_selected, !m_selected->m_expanded);
}

void TDropDownList::ToggleExpanded()
{
    if (!m_selected)
        return;
    // This part makes no sound; the sound belongs to this method alone.
    ToggleCurrentExpansion();
    if (m_sheet)
        m_sheet->PlaySound(kDropDownSound);
}

void TDropDownList::Select(TDropDownItem* entry)
{
    // The root is not a row, so selecting it counts as selecting nothing.
    if (entry == m_root.get())
        entry = nullptr;
    // While held, SetExpanded would set just the one flag and leave the siblings open, which is
    // why ApplyExpanded is called directly below.
    Hold();
    if (entry) {
        std::vector<TDropDownItem*> ancestors;
        // Collects from the inside out: for C under B under A this gives B, A. The entry's own
        // expansion is not touched.
        for (TDropDownItem* at = entry->ParentEntry(); at && at != m_root.get();
             at = at->ParentEntry())
            ancestors.push_back(at);
        // From the outside in, so each expansion collapses the branches beside it.
        for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
            if (!(*it)->m_expanded)
                ApplyExpanded(*it, true);
    }
    m_selected = entry;
    // Measured after the expansions, since they change which rows are visible.
    UpdateWidth();
    Release();
    Changed();
}

void TDropDownList::UpdateItemHeight()
{
    TCustomSheetCanvas* canvas = Canvas();
    if (!canvas)
        return;
    // With pictures 16 high and a text line of 17, the row becomes max(16, 23) = 23.
    const int height = std::max(ClassCharImages().Height(), canvas->ValueLineHeight() + 6);
    if (height == m_itemHeight)
        return;
    m_itemHeight = height;
    Changed();
}

int TDropDownList::EntryWidth(const TDropDownItem& entry) const
{
    TCustomSheetCanvas* canvas = Canvas();
    if (!canvas)
        return 0;
    // A level 2 entry with a caption 50 wide and no picture needs 24 + 38 + 50 = 112; a secondary
    // text 30 wide adds 36, making 148.
    int width = entry.Indentation() + kWidthPadding + canvas->ValueTextWidth(entry.DisplayText());
    if (!entry.SecondaryText().isEmpty())
        width += canvas->ValueTextWidth(entry.SecondaryText()) + 6;
    return width + entry.EntryImageAdvance();
}

void TDropDownList::UpdateWidth()
{
    int width = 0;
    // Entries in collapsed branches do not count, so the list can become narrower again; without
    // rows the width is 0.
    for (const TDropDownItem* entry : VisibleEntries())
        width = std::max(width, EntryWidth(*entry));
    if (width == m_width)
        return;
    m_width = width;
    Changed();
}

void TDropDownList::SetPosition(int left, int top)
{
    m_anchor.moveTo(left, top);
}

void TDropDownList::SetAnchor(const QRect& rect)
{
    m_anchor = rect;
}

std::vector<TDropDownItem*> TDropDownList::VisibleEntries() const
{
    std::vector<TDropDownItem*> rows;
    TDropDownItem* at = m_root->FirstEntry();
    // Goes down into an expanded entry first, otherwise on to the next sibling. With A expanded
    // over A1 and A2, and B beside A, the rows are A, A1, A2, B.
    while (at) {
        rows.push_back(at);
        if (at->m_expanded && at->HasChildren()) {
            at = at->FirstEntry();
            continue;
        }
        // After the last child, climbs until an ancestor has a next sibling; arriving at the root
        // means the walk is done.
        while (at && at != m_root.get() && !at->NextSibling())
            at = at->ParentEntry();
        at = (at && at != m_root.get()) ? at->NextEntry() : nullptr;
    }
    return rows;
}

TDropDownItem* TDropDownList::EntryAt(QPoint point, int topRow) const
{
    // A small negative y would round towards zero and hit the top row, and a row height of 0
    // cannot be divided by.
    if (point.y() < 0 || m_itemHeight <= 0)
        return nullptr;
    const std::vector<TDropDownItem*> rows = VisibleEntries();
    // With rows 13 high and topRow 2, y = 30 gives row 2 + 2 = 4.
    const qsizetype row = topRow + point.y() / m_itemHeight;
    return row >= 0 && row < qsizetype(rows.size()) ? rows[size_t(row)] : nullptr;
}

bool TDropDownList::MoveSelection(TKey key, int pageRows)
{
    const std::vector<TDropDownItem*> rows = VisibleEntries();
    const int count = int(rows.size());
    const auto found = std::find(rows.begin(), rows.end(), m_selected);
    // Is -1 when nothing is selected or the selected entry lies in a collapsed branch. Down then
    // lands on row 0, and the other keys treat the case themselves where it matters.
    const int current = found == rows.end() ? -1 : int(found - rows.begin());
    // One row of the old page stays in view: 17 rows move the selection by 16, and a tiny page
    // still moves it by 1.
    const int page = std::max(1, pageRows - 1);
    int target = 0;
    switch (key) {
    case TKey::Up:
        target = current < 0 ? 0 : current - 1;
        break;
    case TKey::Down:
        target = current + 1;
        break;
    case TKey::Home:
        target = 0;
        break;
    case TKey::End:
        target = count - 1;
        break;
    case TKey::PageUp:
        target = current < 0 ? 0 : current - page;
        break;
    case TKey::PageDown:
        target = current < 0 ? page : current + page;
        break;
    default:
        return false;
    }
    // The key counts as handled even in an empty list. The clamp below needs at least one row, as
    // its upper bound would otherwise be -1.
    if (count == 0)
        return true;
    // Movement stops at the ends and does not wrap round.
    target = std::clamp(target, 0, count - 1);
    if (rows[size_t(target)] != m_selected)
        Select(rows[size_t(target)]);
    return true;
}

void TDropDownList::ReleaseOn(TDropDownItem* entry, int x)
{
    if (!entry)
        return;
    // Comes first because ToggleExpanded acts on the selected entry.
    if (entry != m_selected)
        Select(entry);
    // The whole indentation counts as part of the sign, matching the strip in LayoutEntry: at
    // level 2, an x below 48 toggles.
    if (entry->HasChildren() && x < entry->Indentation() + TDropDownItem::kExpansionStripWidth) {
        ToggleExpanded();
        return;
    }
    // Only the list the sheet is showing may close it; otherwise this would accept a choice in
    // another element's list.
    if (entry->IsChoosable() && m_sheet && m_sheet->DropDown() == this)
        m_sheet->CloseDropDown(true);
}

void TDropDownList::Choose()
{
    // The callback may free this list (choosing can rebuild the element), so it
    // runs from a copy and nothing of the list is touched after it.
    TChooseCallback choose = m_choose;
    if (choose)
        choose(m_element, *this);
}

bool TDropDownList::CurrentCanBeChosen() const
{
    // Without a selection there is nothing to accept.
    return m_selected && m_selected->IsChoosable();
}

bool TDropDownList::CurrentHasSubEntries() const
{
    return m_selected && m_selected->HasChildren();
}

void TDropDownList::Closed(bool accept)
{
    // Cleared before choosing, since the list may be gone afterwards and changes made to it by the
    // callback should not be announced.
    m_shown = false;
    if (accept)
        Choose();
}
