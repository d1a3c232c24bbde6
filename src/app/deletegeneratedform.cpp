/*
 * Shows a fixed-size question dialog with one checkbox row per leftover path and hands back the
 * paths still checked. ChooseGeneratedToDelete builds the form on the stack, runs it modally and
 * reads the rows only after acceptance. Rows and m_candidates share one order, and the answer is
 * looked up in m_candidates by row number, so the tree must not be sorted or filtered.
 * InstallDeleteGeneratedForm registers that function as the leftover chooser.
 */
#include "app/deletegeneratedform.h"

#include "foundation/localization.h"
#include "library/fileicons.h"
#include "markup/pathutils.h"
#include "processing/processingverbs.h"
#include "render/classimages.h"
#include "render/imagelist.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum : int {
    kCaption = 4331,
    kExplanation = 4332,
    kDeleteChecked = 4333,
    kDoNotDelete = 4334,
};

constexpr QSize kClientSize(481, 313);

// A trailing path separator marks a folder: "src/" gets the folder picture, "src/a.h" the one for
// its file type. An empty entry counts as a file, because back() must not be called on an empty
// string.
QIcon EntryIcon(const QString& entry)
{
    const bool folder = !entry.isEmpty() && IsPathSeparator(entry.back());
    const int index = folder ? FolderIconIndex() : FileTypeIconIndex(entry);
    return QIcon(QPixmap::fromImage(ClassSmallImages().Picture(index)));
}

} // namespace

TDeleteGeneratedForm::TDeleteGeneratedForm(const QStringList& candidates, QWidget* parent)
    : QDialog(parent), m_candidates(candidates), m_list(new QTreeWidget(this))
{
    setWindowTitle(LoadString(kCaption));
    setFont(QApplication::font("QMessageBox"));

    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    picture->setFixedSize(32, 32);
    picture->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* explanation = new QLabel(LoadString(kExplanation), this);
    explanation->setWordWrap(true);
    explanation->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAllColumnsShowFocus(true);
    m_list->setUniformRowHeights(true);
    m_list->setIconSize(ClassSmallImages().Size());
    for (const QString& entry : candidates) {
        auto* item = new QTreeWidgetItem(m_list, {entry});
        item->setIcon(0, EntryIcon(entry));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
    }

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* confirm = buttons->addButton(LoadString(kDeleteChecked), QDialogButtonBox::AcceptRole);
    buttons->addButton(LoadString(kDoNotDelete), QDialogButtonBox::RejectRole);
    // Enter presses this button, and since the rows start checked, doing so at once accepts the
    // whole list.
    confirm->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addWidget(explanation, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    // The size must be final before the centring below, which halves width() and height(): 481 by
    // 313 puts the corner 240 left of and 156 above the parent's centre.
    setFixedSize(kClientSize);

    if (parent) {
        const QRect frame = parent->frameGeometry();
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
}

QStringList TDeleteGeneratedForm::CheckedEntries() const
{
    QStringList checked;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->checkState(0) == Qt::Checked)
            checked << m_candidates.value(i);
    return checked;
}

QStringList ChooseGeneratedToDelete(const QStringList& candidates)
{
    QWidget* window = QApplication::activeWindow();
    if (window)
        window = window->window();
    TDeleteGeneratedForm form(candidates, window);
    // Declining and closing the window both give an empty list, the same answer as confirming with
    // no row checked.
    if (form.exec() != QDialog::Accepted)
        return QStringList();
    return form.CheckedEntries();
}

void InstallDeleteGeneratedForm()
{
    SetLeftoverChooser(&ChooseGeneratedToDelete);
}
