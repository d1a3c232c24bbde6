#include "foundation/error.h"

#include "foundation/localization.h"

#include <QDir>

#include <cstring>

TError::TError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

QString FileNotFoundText(const QString& fileName)
{
    return FormatString(2077, {fileName});
}

QString CannotCreateFileText(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

QString CannotReadFileText(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Cannot read file \"%1\". %2")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

QString SystemErrorText(int errorNumber)
{
    // strerror itself may share one buffer between threads; the GNU strerror_r
    // answers either its own static text or the buffer.
    char buffer[256];
    return QString::fromLocal8Bit(strerror_r(errorNumber, buffer, sizeof buffer));
}
