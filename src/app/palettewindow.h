#pragma once

#include "foundation/itfobject.h"

#include <QTreeWidget>

#include <memory>

class QTreeWidgetItem;
class THintWindow;
class TPalette;
class TPaletteFormSettings;
class TPaletteItem;
class TSheet;

// The palette window: the items the palette offers for the sheet's focused
// element, under the headings of their groups, groups and items in descending
// weight, each with its class picture, enabled and checked as the element
// answers. A double click or Enter runs an item on the focused element; an
// item may also be dragged onto the sheet window. Its tooltips are the items'
// caption, shortcut and hint. The sheet, palette and settings are not owned;
// the owner sets another sheet (or none) before the shown one goes.
class TPaletteWindow : public QTreeWidget
{
    Q_OBJECT
public:
    static constexpr int kItemRole = Qt::UserRole + 1;

    explicit TPaletteWindow(QWidget* parent = nullptr, TPalette* palette = nullptr,
                            TPaletteFormSettings* settings = nullptr);
    // The window's settings group ("PaletteForm"), or nullptr for the defaults.
    TPaletteFormSettings* Settings() const { return m_settings; }
    ~TPaletteWindow() override;

    void SetSheet(TSheet* sheet);
    TSheet* Sheet() const { return m_sheet; }
    // Collects the offered items again and shows them.
    void Refresh();

    // The row showing item, or nullptr when it is not offered now.
    QTreeWidgetItem* RowOf(const TPaletteItem& item) const;
    static TPaletteItem* ItemOfRow(const QTreeWidgetItem* row);
    // Runs item on the focused element as offered; a sub-executable item runs
    // with subChoice. Answers whether it ran (it beeps otherwise).
    bool RunItem(TPaletteItem& item, const QString& subChoice = QString());

    // The tooltip's rich text: the caption in bold up to the shortcut, and the
    // further lines 12 pixels in.
    static QString TooltipHtml(const TPaletteItem& item);
    THintWindow& HintWindow() const { return *m_hint; }

Q_SIGNALS:
    // An item ran on the sheet: the window that composes the palette may give
    // the focus back to the sheet.
    void ItemRan();

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnSheetNotify(TItfObject*, TNotifyCode code, TNotifyParam, TNotifyParam);
    void OnSettingsNotify(TItfObject*, TNotifyCode code, TNotifyParam, TNotifyParam);
    void Activate(QTreeWidgetItem* row);

    TPalette* m_palette;
    TPaletteFormSettings* m_settings;
    TSheet* m_sheet = nullptr;
    std::unique_ptr<THintWindow> m_hint;
    QTreeWidgetItem* m_hintRow = nullptr;
};
