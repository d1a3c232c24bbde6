#include "foundation/error.h"

#include "foundation/localization.h"

TError::TError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

QString FileNotFoundText(const QString& fileName)
{
    return FormatString(2077, {fileName});
}
