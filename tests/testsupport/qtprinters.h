#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

// Readable failure messages for Qt value types in GoogleTest assertions.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The hex form shows bytes that do not print.
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.toStdString() << "\" (hex " << bytes.toHex().toStdString() << ')';
}
