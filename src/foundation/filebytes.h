#pragma once

#include <QByteArray>
#include <QString>

// The whole content of a file. Throws TError with "File not found" when the file
// does not exist, and with the system's reason when it exists but cannot be read.
QByteArray ReadFileBytes(const QString& fileName);
