#pragma once

#include <QStringList>

// tessel-tool strings [--language CODE]: every localized string the program has
// in that interface language, with the fallback applied.
int RunStringsCommand(const QStringList& arguments);
