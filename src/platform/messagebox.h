#pragma once

#include <QString>

#include <functional>

// The program's message box. The box itself is drawn by the application layer,
// which installs a hook; lower layers only call ShowMessageBox. Call it on the
// main thread.

enum class TMessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class TMessageIcon { None, Information, Question, Warning, Error };
enum class TMessageResult { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

struct TMessageBoxFlags
{
    TMessageButtons buttons = TMessageButtons::Ok;
    TMessageIcon icon = TMessageIcon::None;
    int defaultButton = 0; // index into the buttons, from the left
};

// Shows text (already given its period) with caption (never empty) and answers
// the button pressed. When the active window stays on top, the box must too.
using TMessageBoxHook = std::function<TMessageResult(const QString& text, const QString& caption,
                                                     const TMessageBoxFlags& flags)>;

// An empty hook removes the installed one.
void SetMessageBoxHook(TMessageBoxHook hook);
// The caption of boxes shown without one; when empty, the application's display
// name is used.
void SetMessageBoxCaption(const QString& caption);

// A period is appended to text when its last character is above "!" and neither
// "." nor "?". Without a hook the box is written to standard error and answered
// as if it had been dismissed: Cancel where there is one, No for Yes/No, Abort for
// Abort/Retry/Ignore, else Ok.
TMessageResult ShowMessageBox(const QString& text, const QString& caption = QString(),
                              TMessageBoxFlags flags = {});

// The answer that starts nothing, as closing the box would give: Cancel where
// there is one, No for Yes/No, Abort for Abort/Retry/Ignore, else Ok. Boxes
// answered by nobody and boxes closed without a button answer it.
TMessageResult DismissAnswer(TMessageButtons buttons);

// The text as ShowMessageBox shows it.
QString MessageBoxText(const QString& text);
