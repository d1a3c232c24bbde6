#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The find and replace dialogs of the edit window: modeless, they only collect
// the search and hand it on through their signals; the edit window searches.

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

    TSearchRequest Request() const;
    void SetText(const QString& text);
    QLineEdit& TextEdit() const { return *m_text; }
    QCheckBox& MatchCaseBox() const { return *m_matchCase; }
    QRadioButton& UpButton() const { return *m_up; }
    QPushButton& FindNextButton() const { return *m_findNext; }

Q_SIGNALS:
    void FindNext(const TSearchRequest& request);

private:
    QLineEdit* m_text;
    QCheckBox* m_matchCase;
    QRadioButton* m_up;
    QRadioButton* m_down;
    QPushButton* m_findNext;
};

// Searches forward only; Replace replaces the match found last and finds the
// next, Replace All replaces every match from there on.
class TReplaceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TReplaceDialog(QWidget* parent = nullptr);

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
    QLineEdit* m_text;
    QLineEdit* m_replacement;
    QCheckBox* m_matchCase;
    QPushButton* m_findNext;
    QPushButton* m_replace;
    QPushButton* m_replaceAll;
};
