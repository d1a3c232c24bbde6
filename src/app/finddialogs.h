#pragma once

#include "foundation/itfobject.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The find and replace dialogs of the edit window: modeless, they only collect
// the search and hand it on through their signals; the edit window searches.
// Their texts come from the string table and are read again when the
// interface language changes.

// What one search asks for.
struct TSearchRequest
{
    QString text;
    bool matchCase = false;
    bool forward = true;
};

class TFindDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* parent = nullptr);
    ~TFindDialog() override;

    TSearchRequest Request() const;
    void SetText(const QString& text);
    QLineEdit& TextEdit() const { return *m_text; }
    QCheckBox& MatchCaseBox() const { return *m_matchCase; }
    QRadioButton& UpButton() const { return *m_up; }
    QPushButton& FindNextButton() const { return *m_findNext; }

Q_SIGNALS:
    void FindNext(const TSearchRequest& request);

private:
    void Retranslate();
    void OnLanguageNotify(TItfObject*, TNotifyCode, TNotifyParam, TNotifyParam);

    QLineEdit* m_text;
    QLabel* m_textLabel;
    QCheckBox* m_matchCase;
    QGroupBox* m_direction;
    QRadioButton* m_up;
    QRadioButton* m_down;
    QPushButton* m_findNext;
    QPushButton* m_cancel;
};

// Searches forward only; Replace replaces the match found last and finds the
// next, Replace All replaces every match from there on.
class TReplaceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TReplaceDialog(QWidget* parent = nullptr);
    ~TReplaceDialog() override;

    TSearchRequest Request() const;
    QString Replacement() const;
    void SetText(const QString& text);
    QLineEdit& TextEdit() const { return *m_text; }
    QLineEdit& ReplacementEdit() const { return *m_replacement; }
    QCheckBox& MatchCaseBox() const { return *m_matchCase; }
    QPushButton& FindNextButton() const { return *m_findNext; }
    QPushButton& ReplaceButton() const { return *m_replace; }
    QPushButton& ReplaceAllButton() const { return *m_replaceAll; }

Q_SIGNALS:
    void FindNext(const TSearchRequest& request);
    void Replace(const TSearchRequest& request, const QString& replacement, bool all);

private:
    void Retranslate();
    void OnLanguageNotify(TItfObject*, TNotifyCode, TNotifyParam, TNotifyParam);

    QLineEdit* m_text;
    QLabel* m_textLabel;
    QLineEdit* m_replacement;
    QLabel* m_replacementLabel;
    QCheckBox* m_matchCase;
    QPushButton* m_findNext;
    QPushButton* m_replace;
    QPushButton* m_replaceAll;
    QPushButton* m_cancel;
};
