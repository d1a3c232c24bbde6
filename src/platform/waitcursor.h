#pragma once

#include "foundation/bracket.h"

#include <functional>

// The wait cursor. BeginWait and EndWait nest: the first BeginWait shows it, the
// last EndWait takes it away. The application layer installs the hook that does
// the showing; it must put the hourglass over whatever cursor is set, so that a
// cursor set while waiting is the one seen afterwards (an override cursor does
// exactly that). Without a hook nothing is shown. Calls from other threads than
// the main thread are ignored: the cursor belongs to the user interface.

// Called with true by the first BeginWait and with false by the last EndWait.
using TWaitCursorHook = std::function<void(bool waiting)>;

// An empty hook removes the installed one.
void SetWaitCursorHook(TWaitCursorHook hook);

void BeginWait();
// An EndWait without a BeginWait is ignored.
void EndWait();
bool IsWaiting();

// The wait cursor for one scope, also when it is left by an exception.
using TWaitCursor = TBracket<&BeginWait, &EndWait>;
