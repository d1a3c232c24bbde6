#pragma once

#include <QStringList>

// tessel-tool check FILE: whether a document survives a load and save unchanged.
int RunCheckCommand(const QStringList& arguments);
