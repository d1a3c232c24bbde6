#include "foundation/error.h"

TError::TError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

QString FileNotFoundText(const QString& fileName)
{
    return QStringLiteral("File not found: %1").arg(fileName);
}
