#pragma once

#include <QString>

// The caption of a dialog, taken from the string of the command that opens it
// ("&Find..." gives "Find"): without the key mark and without the dots that
// promise a dialog.
QString DialogCaption(int commandString);
