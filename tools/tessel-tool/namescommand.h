#pragma once

#include <QStringList>

// tessel-tool names FILE: the names of a document and what its references find.
int RunNamesCommand(const QStringList& arguments);
