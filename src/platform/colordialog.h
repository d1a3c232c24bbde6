#pragma once

#include <QColor>

#include <functional>
#include <optional>

// The program's colour chooser. The dialog itself is drawn by the application
// layer, which installs a hook; lower layers only call ChooseColor. Call it on
// the main thread.

// Shows the chooser starting at initial (nothing: no colour chosen yet) and
// answers the colour the user accepted, or nothing when the dialog was cancelled.
using TColorDialogHook = std::function<std::optional<QColor>(std::optional<QColor> initial)>;

// An empty hook removes the installed one.
void SetColorDialogHook(TColorDialogHook hook);
// Without a hook nobody can choose: the answer is nothing.
std::optional<QColor> ChooseColor(std::optional<QColor> initial);
