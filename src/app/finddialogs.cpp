/*
 * Builds the two search dialogs and turns their fields into a TSearchRequest when a button is
 * clicked. Neither dialog searches or keeps a result: the request leaves by a signal, and the
 * receiver does the work. Each dialog loads its captions once while it is constructed, then
 * registers for language changes and loads them again on each notification. The destructors take
 * that registration back.
 */
#include "app/finddialogs.h"

#include "app/dialogcaption.h"
#include "foundation/localization.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Numbers for LoadString and DialogCaption. Some serve both dialogs, such as 2942 for the Find
// Next button and 2960 for the label of the search text, so changing one changes both.
constexpr int kCancelString = 2024;
constexpr int kFindString = 2941;
constexpr int kFindNextString = 2942;
constexpr int kReplaceCommandString = 2943;
constexpr int kFindWhatString = 2960;
constexpr int kReplaceWithString = 2961;
constexpr int kMatchCaseString = 2962;
constexpr int kDirectionString = 2963;
constexpr int kUpString = 2964;
constexpr int kDownString = 2965;
constexpr int kReplaceString = 2966;
constexpr int kReplaceAllString = 2967;

// The buttons stand in a column on the right, the fields on the left.
QHBoxLayout* TwoColumns(QDialog& dialog, QLayout* fields, const std::vector<QPushButton*>& buttons)
{
    // Giving the dialog as parent installs this as its layout, so the function may run only once
    // for a dialog.
    auto* columns = new QHBoxLayout(&dialog);
    columns->addLayout(fields, 1);
    auto* buttonColumn = new QVBoxLayout;
    for (QPushButton* button : buttons)
        buttonColumn->addWidget(button);
    // The stretch takes the spare height, so the buttons stay together at the top in the order of
    // the list.
    buttonColumn->addStretch(1);
    columns->addLayout(buttonColumn);
    return columns;
}

} // namespace

TFindDialog::TFindDialog(QWidget* parent)
    : QDialog(parent), m_text(new QLineEdit(this)), m_textLabel(new QLabel(this)),
      m_matchCase(new QCheckBox(this)), m_direction(new QGroupBox(this)),
      m_up(new QRadioButton(this)), m_down(new QRadioButton(this)),
      m_findNext(new QPushButton(this)), m_cancel(new QPushButton(this))
{
    setModal(false);
    // A shortcut letter in the label's text moves the focus to the field.
    m_textLabel->setBuddy(m_text);
    auto* fields = new QVBoxLayout;
    auto* form = new QFormLayout;
    form->addRow(m_textLabel, m_text);
    fields->addLayout(form);
    auto* options = new QHBoxLayout;
    options->addWidget(m_matchCase, 0, Qt::AlignBottom);
    // Adding the radio buttons to this layout makes them children of the group box. Radio buttons
    // with the same parent exclude each other, so checking one clears the other.
    auto* directionLayout = new QHBoxLayout(m_direction);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);
    options->addWidget(m_direction);
    fields->addLayout(options);
    // Matches the default of TSearchRequest, which searches forward.
    m_down->setChecked(true);
    TwoColumns(*this, fields, {m_findNext, m_cancel});
    m_findNext->setDefault(true);
    // The field starts empty and has sent no textChanged yet, so the button must be disabled by
    // hand here; from then on the connection below keeps it in step with the text.
    m_findNext->setEnabled(false);
    connect(m_text, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_findNext->setEnabled(!text.isEmpty()); });
    // The request is built at the click, so it carries the fields as they are at that moment.
    connect(m_findNext, &QPushButton::clicked, this, [this] { Q_EMIT FindNext(Request()); });
    // Rejecting closes the dialog without clearing its fields.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    Retranslate();
    Localization().AddNotify(TItfNotifyEvent::Bind<&TFindDialog::OnLanguageNotify>(this));
}

TFindDialog::~TFindDialog()
{
    // The binding must be the same as the one passed to AddNotify. If it stayed registered, the
    // next language change would call a destroyed dialog.
    Localization().RemoveNotify(TItfNotifyEvent::Bind<&TFindDialog::OnLanguageNotify>(this));
}

// Touches captions only, so the typed text and the chosen options survive a change of language.
void TFindDialog::Retranslate()
{
    setWindowTitle(DialogCaption(kFindString));
    m_textLabel->setText(LoadString(kFindWhatString));
    m_matchCase->setText(LoadString(kMatchCaseString));
    m_direction->setTitle(LoadString(kDirectionString));
    m_up->setText(LoadString(kUpString));
    m_down->setText(LoadString(kDownString));
    m_findNext->setText(LoadString(kFindNextString));
    m_cancel->setText(LoadString(kCancelString));
}

void TFindDialog::OnLanguageNotify(TItfObject*, TNotifyCode, TNotifyParam, TNotifyParam)
{
    Retranslate();
}

TSearchRequest TFindDialog::Request() const
{
    // The values follow the field order of TSearchRequest: text, matchCase, forward. With "abc"
    // typed, the case box clear and Up chosen, the result is {"abc", false, false}.
    return {m_text->text(), m_matchCase->isChecked(), !m_up->isChecked()};
}

void TFindDialog::SetText(const QString& text)
{
    // A changed text sends textChanged, so the Find Next button follows a text set by the program
    // too. Selecting it all lets the first typed character replace it.
    m_text->setText(text);
    m_text->selectAll();
}

TReplaceDialog::TReplaceDialog(QWidget* parent)
    : QDialog(parent), m_text(new QLineEdit(this)), m_textLabel(new QLabel(this)),
      m_replacement(new QLineEdit(this)), m_replacementLabel(new QLabel(this)),
      m_matchCase(new QCheckBox(this)), m_findNext(new QPushButton(this)),
      m_replace(new QPushButton(this)), m_replaceAll(new QPushButton(this)),
      m_cancel(new QPushButton(this))
{
    setModal(false);
    m_textLabel->setBuddy(m_text);
    m_replacementLabel->setBuddy(m_replacement);
    auto* fields = new QVBoxLayout;
    auto* form = new QFormLayout;
    form->addRow(m_textLabel, m_text);
    form->addRow(m_replacementLabel, m_replacement);
    fields->addLayout(form);
    fields->addWidget(m_matchCase);
    TwoColumns(*this, fields, {m_findNext, m_replace, m_replaceAll, m_cancel});
    m_findNext->setDefault(true);
    // Only the search text decides. An empty replacement leaves the buttons enabled and is passed
    // on as an empty string.
    const auto enable = [this] {
        const bool any = !m_text->text().isEmpty();
        m_findNext->setEnabled(any);
        m_replace->setEnabled(any);
        m_replaceAll->setEnabled(any);
    };
    // Called once directly, because textChanged comes only with the first change.
    enable();
    connect(m_text, &QLineEdit::textChanged, this, enable);
    connect(m_findNext, &QPushButton::clicked, this, [this] { Q_EMIT FindNext(Request()); });
    // The last argument tells the receiver how far to go: false here asks for one replacement,
    // true from the Replace All button for all of them.
    connect(m_replace, &QPushButton::clicked, this,
            [this] { Q_EMIT Replace(Request(), Replacement(), false); });
    connect(m_replaceAll, &QPushButton::clicked, this,
            [this] { Q_EMIT Replace(Request(), Replacement(), true); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    Retranslate();
    Localization().AddNotify(TItfNotifyEvent::Bind<&TReplaceDialog::OnLanguageNotify>(this));
}

TReplaceDialog::~TReplaceDialog()
{
    Localization().RemoveNotify(TItfNotifyEvent::Bind<&TReplaceDialog::OnLanguageNotify>(this));
}

void TReplaceDialog::Retranslate()
{
    setWindowTitle(DialogCaption(kReplaceCommandString));
    m_textLabel->setText(LoadString(kFindWhatString));
    m_replacementLabel->setText(LoadString(kReplaceWithString));
    m_matchCase->setText(LoadString(kMatchCaseString));
    m_findNext->setText(LoadString(kFindNextString));
    m_replace->setText(LoadString(kReplaceString));
    m_replaceAll->setText(LoadString(kReplaceAllString));
    m_cancel->setText(LoadString(kCancelString));
}

void TReplaceDialog::OnLanguageNotify(TItfObject*, TNotifyCode, TNotifyParam, TNotifyParam)
{
    Retranslate();
}

TSearchRequest TReplaceDialog::Request() const
{
    // This dialog has no direction buttons, so forward is fixed to true.
    return {m_text->text(), m_matchCase->isChecked(), true};
}

QString TReplaceDialog::Replacement() const
{
    return m_replacement->text();
}

void TReplaceDialog::SetText(const QString& text)
{
    // As in the find dialog, a changed text updates the buttons through textChanged, here all
    // three that need a search text.
    m_text->setText(text);
    m_text->selectAll();
}
