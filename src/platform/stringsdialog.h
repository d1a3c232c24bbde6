#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The program's list chooser: one string picked from a list. The dialog itself
// is drawn by the application layer, which installs a hook; lower layers only
// call ChooseString. Call it on the main thread.

struct TStringsDialogRequest
{
    QString title;
    QStringList strings;
    // The entry selected when the dialog opens.
    qsizetype selected = 0;
    // The font of the list; an empty family keeps the dialog's font.
    QString fontFamily;
    int fontPointSize = 0;
};

// Answers the index of the entry the user accepted, or nothing when the dialog
// was cancelled.
using TStringsDialogHook = std::function<std::optional<qsizetype>(const TStringsDialogRequest&)>;

// An empty hook removes the installed one.
void SetStringsDialogHook(TStringsDialogHook hook);
// Without a hook nobody can choose: the answer is nothing. So is any answer
// outside the list.
std::optional<qsizetype> ChooseString(const TStringsDialogRequest& request);
