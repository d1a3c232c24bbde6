/*
 * Builds a tree of rows from what is offered for the sheet's focused element, and runs or drags
 * the items behind those rows. Sheet and settings notifications lead to Refresh, which throws the
 * rows away and makes new ones, so a row pointer must not be kept across it. Rows carry plain item
 * pointers under kItemRole, through which activation, dragging and tooltips get back to the item.
 * RunItem has the offer checked again and does not rely on how the row looked.
 */
#include "app/palettewindow.h"

#include "app/hintwindow.h"
#include "app/paletteitemdrag.h"
#include "elements/dropdown.h"
#include "elements/palette.h"
#include "elements/paletteitems.h"
#include "elements/sheet.h"
#include "render/classimages.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>

#include <algorithm>
#include <map>

namespace {

// Picks a picture by index: the large one first for poLarge items, then the small one, then the
// large one for items without a usable small one. An index that is negative or past the end counts
// as no picture, and an item left with none gets an empty icon.
QIcon IconOf(const TPaletteItemTune& tune)
{
    // A large item shows its large picture, scaled into the row.
    if (tune.options & poLarge) {
        if (tune.largeImage >= 0 && tune.largeImage < ClassLargeImages().Count())
            return QIcon(QPixmap::fromImage(ClassLargeImages().Picture(tune.largeImage)));
    }
    if (tune.smallImage >= 0 && tune.smallImage < ClassSmallImages().Count())
        return QIcon(QPixmap::fromImage(ClassSmallImages().Picture(tune.smallImage)));
    if (tune.largeImage >= 0 && tune.largeImage < ClassLargeImages().Count())
        return QIcon(QPixmap::fromImage(ClassLargeImages().Picture(tune.largeImage)));
    return QIcon();
}

} // namespace

TPaletteWindow::TPaletteWindow(QWidget* parent, TPalette* palette, TPaletteFormSettings* settings)
    : QTreeWidget(parent), m_palette(palette), m_settings(settings),
      m_hint(std::make_unique<THintWindow>())
{
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(16, 16));
    setRootIsDecorated(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Without tracking, moves with no button pressed would not arrive, and viewportEvent could not
    // hide the hint when the pointer leaves its row.
    setMouseTracking(true);
    connect(this, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* row, int) { Activate(row); });
    // The settings may be null; headers, captions and hints are then all shown.
    if (m_settings)
        m_settings->AddNotify(TItfNotifyEvent::Bind<&TPaletteWindow::OnSettingsNotify>(this));
    Refresh();
}

TPaletteWindow::~TPaletteWindow()
{
    // Detaching a sheet runs Refresh, which uses m_hint. That works here because members are
    // destroyed only after this body.
    SetSheet(nullptr);
    if (m_settings)
        m_settings->RemoveNotify(TItfNotifyEvent::Bind<&TPaletteWindow::OnSettingsNotify>(this));
}

void TPaletteWindow::SetSheet(TSheet* sheet)
{
    // Setting the same sheet again must not register the listener a second time.
    if (sheet == m_sheet)
        return;
    if (m_sheet)
        m_sheet->RemoveNotify(TItfNotifyEvent::Bind<&TPaletteWindow::OnSheetNotify>(this));
    m_sheet = sheet;
    if (m_sheet)
        m_sheet->AddNotify(TItfNotifyEvent::Bind<&TPaletteWindow::OnSheetNotify>(this));
    Refresh();
}

void TPaletteWindow::OnSheetNotify(TItfObject*, TNotifyCode code, TNotifyParam, TNotifyParam)
{
    // Other codes leave the rows alone, since a rebuild also loses the current row and what the
    // user has collapsed.
    switch (code) {
    case TSheet::shFocusChanged:
    case TSheet::shSelectionChanged:
    case TSheet::shFocusedMarksChanged:
    case TSheet::shReadOnlyChanged:
        Refresh();
        break;
    default:
        break;
    }
}

void TPaletteWindow::OnSettingsNotify(TItfObject*, TNotifyCode, TNotifyParam, TNotifyParam)
{
    Refresh();
}

void TPaletteWindow::Refresh()
{
    // The hint goes before the rows do: clear() deletes them, and m_hintRow would be left pointing
    // at a deleted row.
    m_hint->HideHint();
    m_hintRow = nullptr;
    clear();
    TVisualElement* focused = m_sheet ? m_sheet->Focused() : nullptr;
    if (!focused)
        return;
    const TPaletteOffer offer = CollectOfferedItems(*focused);
    const bool showHeaders = !m_settings || m_settings->ShowHeaders().Value();
    const bool showCaptions = !m_settings || m_settings->ShowCaptions().Value();

    // An item with its tune for this offer, asked once so that grouping, caption, picture and
    // options come from the same answer.
    struct TShown
    {
        TPaletteItem* item;
        TPaletteItemTune tune;
    };
    std::vector<TShown> shown;
    for (TPaletteItem* item : offer.items)
        shown.push_back({item, TuneOfferedItem(offer, *item)});
    // Stable, so equal weights keep the order of the offer: weights 5, 9, 5 become 9 and then the
    // two fives as they were offered.
    std::stable_sort(shown.begin(), shown.end(), [](const TShown& a, const TShown& b) {
        return a.item->Weight() > b.item->Weight();
    });
    // Groups in descending weight, each under its heading.
    std::vector<TPaletteGroup*> groups;
    // Groups are gathered in the order of the sorted items, so among groups of equal weight the
    // one with the heaviest item comes first.
    for (const TShown& entry : shown)
        if (std::find(groups.begin(), groups.end(), entry.tune.group) == groups.end())
            groups.push_back(entry.tune.group);
    // Items without a group share the null group, which weighs 0 and so stands below groups of
    // positive weight.
    std::stable_sort(groups.begin(), groups.end(), [](TPaletteGroup* a, TPaletteGroup* b) {
        return (a ? a->Weight() : 0) > (b ? b->Weight() : 0);
    });

    // Filled as rows are made, so that the second pass can find the row of a sub-item's parent.
    std::map<const TPaletteItem*, QTreeWidgetItem*> rows;
    const auto contains = [&offer](const TNode* node) {
        return std::find(offer.items.begin(), offer.items.end(), node) != offer.items.end();
    };
    for (TPaletteGroup* group : groups) {
        QTreeWidgetItem* heading = nullptr;
        if (showHeaders) {
            heading = new QTreeWidgetItem(this);
            heading->setText(0, group ? group->CaptionText() : QString());
            QFont font = heading->font(0);
            font.setBold(true);
            heading->setFont(0, font);
            // A heading can be neither selected nor dragged. It also gets no kItemRole data, so
            // ItemOfRow answers nullptr for it and Activate ignores it.
            heading->setFlags(Qt::ItemIsEnabled);
            heading->setFirstColumnSpanned(true);
        }
        // Items before their sub-items: the sub-items go below their rows.
        for (int pass = 0; pass < 2; ++pass) {
            for (const TShown& entry : shown) {
                if (entry.tune.group != group)
                    continue;
                // An item counts as a sub-item only when its parent in the palette is offered as
                // well; otherwise it stands at the first level of its group.
                const bool isSub = contains(entry.item->Parent());
                if (isSub != (pass == 1))
                    continue;
                QTreeWidgetItem* parentRow = heading;
                if (isSub) {
                    // The cast holds because contains() has just found this parent among the
                    // offered items.
                    const auto found = rows.find(static_cast<TPaletteItem*>(entry.item->Parent()));
                    if (found == rows.end())
                        continue;
                    parentRow = found->second;
                }
                // With headers switched off, parentRow is null for first-level items and the row
                // goes directly into the tree.
                auto* row = parentRow ? new QTreeWidgetItem(parentRow) : new QTreeWidgetItem(this);
                rows[entry.item] = row;
                if (showCaptions && !(entry.tune.options & poNoCaption))
                    row->setText(0, entry.tune.caption);
                row->setIcon(0, IconOf(entry.tune));
                row->setData(0, kItemRole, QVariant::fromValue<void*>(entry.item));
                const TPaletteItemState state = OfferedItemState(offer, *entry.item);
                Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
                // A disabled item still gets a row, but without this flag Activate and mimeData
                // turn it down.
                if (state.enabled)
                    flags |= Qt::ItemIsEnabled;
                row->setFlags(flags);
                // Setting a state makes the check box appear. The flags leave out
                // Qt::ItemIsUserCheckable, so a click cannot toggle it and it shows only what the
                // element answered.
                if (entry.tune.options & (poCheck | poRadio))
                    row->setCheckState(0, state.checked ? Qt::Checked : Qt::Unchecked);
            }
        }
    }
    expandAll();
}

QTreeWidgetItem* TPaletteWindow::RowOf(const TPaletteItem& item) const
{
    // Headings hold no item and so never match. The const_cast is needed because the iterator
    // takes a non-const tree.
    for (QTreeWidgetItemIterator it(const_cast<TPaletteWindow*>(this)); *it; ++it)
        if (ItemOfRow(*it) == &item)
            return *it;
    return nullptr;
}

TPaletteItem* TPaletteWindow::ItemOfRow(const QTreeWidgetItem* row)
{
    // The pointer was stored as void* from a TPaletteItem*, so it must be cast back to exactly
    // that type and not to a derived one.
    return row ? static_cast<TPaletteItem*>(row->data(0, kItemRole).value<void*>()) : nullptr;
}

bool TPaletteWindow::RunItem(TPaletteItem& item, const QString& subChoice)
{
    if (!m_sheet || RunPaletteItemOnFocused(*m_sheet, item, subChoice) != TPaletteRunResult::Ran) {
        SystemBeep();
        return false;
    }
    Q_EMIT ItemRan();
    return true;
}

void TPaletteWindow::Activate(QTreeWidgetItem* row)
{
    TPaletteItem* item = ItemOfRow(row);
    if (!item || !(row->flags() & Qt::ItemIsEnabled) || !m_sheet)
        return;
    // An item that only opens its sub-items runs through one of them.
    if (item->HasOption(poMenuOnly) && row->childCount() > 0) {
        row->setExpanded(true);
        return;
    }
    // Such an item needs a choice first, which a popup menu below the row asks for.
    auto* sub = dynamic_cast<TSubExecutablePaletteItem*>(item);
    TVisualElement* focused = m_sheet->Focused();
    if (sub && focused) {
        QStringList captions, arguments;
        sub->CollectSubItems(*focused, captions, arguments);
        if (captions.isEmpty())
            return;
        QMenu menu(this);
        // The two lists run in parallel, and a missing argument falls back to the caption: with
        // captions A, B, C and arguments x, y the third action carries "C".
        for (int i = 0; i < captions.size(); ++i)
            menu.addAction(captions[i])->setData(i < arguments.size() ? arguments[i] : captions[i]);
        const QAction* chosen =
            menu.exec(viewport()->mapToGlobal(visualItemRect(row).bottomLeft()));
        // Closing the menu without a choice gives nullptr and runs nothing. Only the item is used
        // from here on, because the rows may have been rebuilt while the menu was open.
        if (chosen)
            RunItem(*item, chosen->data().toString());
        return;
    }
    RunItem(*item);
}

void TPaletteWindow::keyPressEvent(QKeyEvent* event)
{
    // Returning before the base class keeps its own handling of Enter from activating the row a
    // second time.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        Activate(currentItem());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

QStringList TPaletteWindow::mimeTypes() const
{
    return {kPaletteItemMimeType};
}

QMimeData* TPaletteWindow::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    // Selection is limited to one row, so the first is the whole drag. A null result starts no
    // drag.
    TPaletteItem* item = items.isEmpty() ? nullptr : ItemOfRow(items.first());
    if (!item || !(items.first()->flags() & Qt::ItemIsEnabled))
        return nullptr;
    return PaletteItemMimeData(*item);
}

QString TPaletteWindow::TooltipHtml(const TPaletteItem& item)
{
    const QStringList lines = TooltipText(item).split(u'\n');
    QString html;
    const QString first = lines.value(0);
    // "Root (Ctrl+R)" becomes bold "Root " followed by plain "(Ctrl+R)". A line that begins with
    // the parenthesis stays bold as a whole, so the bold part is never empty there.
    const qsizetype open = first.indexOf(u'(');
    if (open > 0)
        html = QStringLiteral("<b>%1</b>%2")
                   .arg(first.left(open).toHtmlEscaped(), first.mid(open).toHtmlEscaped());
    else
        html = QStringLiteral("<b>%1</b>").arg(first.toHtmlEscaped());
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            html += QStringLiteral("<p style=\"margin-left:12px; margin-top:5px\">%1</p>")
                        .arg(lines[i].toHtmlEscaped());
    return html;
}

bool TPaletteWindow::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        QTreeWidgetItem* row = itemAt(help->pos());
        TPaletteItem* item = ItemOfRow(row);
        // Further tooltip events over the same row leave a visible hint where it is instead of
        // showing it again at the new pointer position.
        if (!item || (m_settings && !m_settings->ShowHints().Value())) {
            m_hint->HideHint();
            m_hintRow = nullptr;
        } else if (row != m_hintRow || !m_hint->isVisible()) {
            m_hintRow = row;
            m_hint->ShowRichHint(TooltipHtml(*item), help->globalPos() + QPoint(0, 20));
        }
        // Answering true without calling the base class keeps Qt's standard tooltip from appearing
        // as well.
        return true;
    }
    case QEvent::MouseMove:
        if (m_hint->isVisible() &&
            itemAt(static_cast<QMouseEvent*>(event)->position().toPoint()) != m_hintRow) {
            m_hint->HideHint();
            m_hintRow = nullptr;
        }
        break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
        m_hint->HideHint();
        m_hintRow = nullptr;
        break;
    default:
        break;
    }
    return QTreeWidget::viewportEvent(event);
}
