/*
 * Builds both search dialogs in code and turns their fields into a TSearchRequest at the moment a
 * button is clicked. The widgets are the only state, so a signal carries what the fields hold
 * right then. The searching buttons are enabled only while the search text is not empty, which
 * keeps a click from sending an empty search. Cancel goes through reject and emits neither of the
 * search signals.
 */
#include "app/finddialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The buttons stand in a column on the right, the fields on the left.
QHBoxLayout* TwoColumns(QDialog& dialog, QLayout* fields, const std::vector<QPushButton*>& buttons)
{
    // Constructing the layout on the dialog installs it as the dialog's own layout, so the dialog
    // must not have one yet. The nested layouts and the buttons get their owner through it, and
    // nothing has to be deleted here.
    auto* columns = new QHBoxLayout(&dialog);
    // The fields have stretch 1 and the button column 0, so extra width goes to the fields.
    columns->addLayout(fields, 1);
    auto* buttonColumn = new QVBoxLayout;
    for (QPushButton* button : buttons)
        buttonColumn->addWidget(button);
    // Takes up the spare height, so the buttons stay together at the top.
    buttonColumn->addStretch(1);
    columns->addLayout(buttonColumn);
    return columns;
}

} // namespace

TFindDialog::TFindDialog(QWidget* parent)
    : QDialog(parent), m_text(new QLineEdit(this)),
      m_matchCase(new QCheckBox(tr("Match &case"), this)), m_up(new QRadioButton(tr("&Up"), this)),
      m_down(new QRadioButton(tr("&Down"), this)),
      m_findNext(new QPushButton(tr("&Find Next"), this))
{
    setWindowTitle(tr("Find"));
    setModal(false);
    auto* fields = new QVBoxLayout;
    auto* form = new QFormLayout;
    form->addRow(tr("Fi&nd what:"), m_text);
    fields->addLayout(form);
    auto* options = new QHBoxLayout;
    options->addWidget(m_matchCase, 0, Qt::AlignBottom);
    auto* direction = new QGroupBox(tr("Direction"), this);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);
    options->addWidget(direction);
    fields->addLayout(options);
    // Adding the radio buttons to the group's layout made them children of the group box, where
    // they exclude each other. One is checked from the start, so Request can tell the direction
    // from m_up alone.
    m_down->setChecked(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    TwoColumns(*this, fields, {m_findNext, cancel});
    m_findNext->setDefault(true);
    // textChanged does not fire for a field that starts empty, so the first state is set by hand.
    m_findNext->setEnabled(false);
    connect(m_text, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_findNext->setEnabled(!text.isEmpty()); });
    connect(m_findNext, &QPushButton::clicked, this, [this] { Q_EMIT FindNext(Request()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TSearchRequest TFindDialog::Request() const
{
    // The values follow the field order of TSearchRequest: text, matchCase, forward. "abc" with
    // the case box checked and Up chosen gives {"abc", true, false}.
    return {m_text->text(), m_matchCase->isChecked(), !m_up->isChecked()};
}

void TFindDialog::SetText(const QString& text)
{
    // A changed text also fires textChanged, which updates the button. Selecting it all lets the
    // user type over the suggestion.
    m_text->setText(text);
    m_text->selectAll();
}

TReplaceDialog::TReplaceDialog(QWidget* parent)
    : QDialog(parent), m_text(new QLineEdit(this)), m_replacement(new QLineEdit(this)),
      m_matchCase(new QCheckBox(tr("Match &case"), this)),
      m_findNext(new QPushButton(tr("&Find Next"), this)),
      m_replace(new QPushButton(tr("&Replace"), this)),
      m_replaceAll(new QPushButton(tr("Replace &All"), this))
{
    setWindowTitle(tr("Replace"));
    setModal(false);
    auto* fields = new QVBoxLayout;
    auto* form = new QFormLayout;
    form->addRow(tr("Fi&nd what:"), m_text);
    form->addRow(tr("Re&place with:"), m_replacement);
    fields->addLayout(form);
    fields->addWidget(m_matchCase);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    TwoColumns(*this, fields, {m_findNext, m_replace, m_replaceAll, cancel});
    m_findNext->setDefault(true);
    // Run once for the empty start and then on each change, so the three buttons always agree.
    const auto enable = [this] {
        const bool any = !m_text->text().isEmpty();
        m_findNext->setEnabled(any);
        m_replace->setEnabled(any);
        m_replaceAll->setEnabled(any);
    };
    enable();
    connect(m_text, &QLineEdit::textChanged, this, enable);
    connect(m_findNext, &QPushButton::clicked, this, [this] { Q_EMIT FindNext(Request()); });
    connect(m_replace, &QPushButton::clicked, this,
            [this] { Q_EMIT Replace(Request(), Replacement(), false); });
    connect(m_replaceAll, &QPushButton::clicked, this,
            [this] { Q_EMIT Replace(Request(), Replacement(), true); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TSearchRequest TReplaceDialog::Request() const
{
    // There is no direction choice here, so forward is fixed to true.
    return {m_text->text(), m_matchCase->isChecked(), true};
}

QString TReplaceDialog::Replacement() const
{
    return m_replacement->text();
}

void TReplaceDialog::SetText(const QString& text)
{
    m_text->setText(text);
    m_text->selectAll();
}
