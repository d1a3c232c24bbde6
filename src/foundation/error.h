#pragma once

#include <QString>

#include <exception>

// The exception that user commands raise: it carries a text meant for the user,
// already localized. Problems with a document's content are never exceptions.
class TError : public std::exception
{
public:
    explicit TError(QString message);

    const QString& Message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Texts of errors raised by the lowest layers.
QString FileNotFoundText(const QString& fileName);
