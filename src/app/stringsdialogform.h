#pragma once

#include "platform/stringsdialog.h"

#include <QDialog>

#include <optional>

class QListWidget;

// The list chooser: a list of strings in the font asked for, with OK and
// Cancel; a double click or Enter accepts the current entry.
class TStringsDialogForm final : public QDialog
{
public:
    explicit TStringsDialogForm(const TStringsDialogRequest& request, QWidget* parent = nullptr);

    QListWidget& List() const { return *m_list; }
    // The current entry; nothing when the list is empty.
    std::optional<qsizetype> Selected() const;

    // Shows the dialog over the active window and answers the accepted entry.
    static std::optional<qsizetype> Show(const TStringsDialogRequest& request);

private:
    QListWidget* m_list;
};
