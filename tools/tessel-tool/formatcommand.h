#pragma once

#include <QStringList>

// tessel-tool format [--options N] [--encoding NAME] IN OUT: reads IN and writes
// its tree with the tree options N in the encoding to OUT ("-" is standard output).
int RunFormatCommand(const QStringList& arguments);
