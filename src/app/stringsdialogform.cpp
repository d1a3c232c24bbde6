/*
 * Builds a modal chooser over a list of strings and answers the index of the accepted one. The
 * constructor fills the list from the request and picks the starting row; Show runs the dialog and
 * reads Selected only after it was accepted, so a cancelled dialog gives nothing.
 */
#include "app/stringsdialogform.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TStringsDialogForm::TStringsDialogForm(const TStringsDialogRequest& request, QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this))
{
    setWindowTitle(request.title);
    if (!request.fontFamily.isEmpty()) {
        QFont font = m_list->font();
        font.setFamily(request.fontFamily);
        // A size of 0 or less keeps the list's own size; without a family the requested size is
        // not used at all.
        if (request.fontPointSize > 0)
            font.setPointSize(request.fontPointSize);
        m_list->setFont(font);
    }
    m_list->addItems(request.strings);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    if (!request.strings.isEmpty()) {
        // An index out of range falls back to the first row: with 3 strings, 5 or -1 selects row
        // 0.
        const qsizetype selected =
            request.selected >= 0 && request.selected < request.strings.size() ? request.selected
                                                                               : 0;
        m_list->setCurrentRow(int(selected));
        m_list->scrollToItem(m_list->currentItem(), QAbstractItemView::PositionAtCenter);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!request.strings.isEmpty());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(380, 440);
}

std::optional<qsizetype> TStringsDialogForm::Selected() const
{
    // Qt gives -1 when there is no current row.
    const int row = m_list->currentRow();
    if (row < 0)
        return std::nullopt;
    return row;
}

std::optional<qsizetype> TStringsDialogForm::Show(const TStringsDialogRequest& request)
{
    TStringsDialogForm form(request, QApplication::activeWindow());
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.Selected();
}
