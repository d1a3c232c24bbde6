#include "foundation/filebytes.h"

#include "foundation/error.h"

#include <QFile>
#include <QFileInfo>

QByteArray ReadFileBytes(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(fileName))
            throw TError(FileNotFoundText(fileName));
        throw TError(file.errorString());
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw TError(file.errorString());
    return bytes;
}
