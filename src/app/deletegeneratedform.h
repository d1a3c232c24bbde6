#pragma once

#include <QDialog>
#include <QStringList>

class QTreeWidget;

// Asks which of the folders and files an earlier generation made, and the last
// one did not, to delete: one checked entry per candidate, in their order, with
// the desktop's picture of a folder or of the file's type.
class TDeleteGeneratedForm final : public QDialog
{
public:
    explicit TDeleteGeneratedForm(const QStringList& candidates, QWidget* parent = nullptr);

    // The entries still checked, in the candidates' order.
    QStringList CheckedEntries() const;
    QTreeWidget* List() const { return m_list; }

private:
    QStringList m_candidates;
    QTreeWidget* m_list;
};

// Shows the form over the active window: the checked entries when the user
// confirms, none when the user declines.
QStringList ChooseGeneratedToDelete(const QStringList& candidates);

// Lets processing runs ask through the form.
void InstallDeleteGeneratedForm();
