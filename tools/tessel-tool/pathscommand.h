#pragma once

#include <QStringList>

// tessel-tool paths [--options N] IN: lists the path of every knot and attribute
// of IN, with the values, on standard output.
int RunPathsCommand(const QStringList& arguments);
