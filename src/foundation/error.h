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

// The exception that abandons a command the user refused on the way (a question
// answered No): whoever catches it treats the command as failed and shows nothing.
class TSilentAbort : public std::exception
{
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// Texts of errors raised by the lowest layers. File names are shown with the
// system's separators; a reason is a full sentence such as SystemErrorText gives.
QString FileNotFoundText(const QString& fileName);
QString CannotCreateFileText(const QString& fileName, const QString& reason);
QString CannotReadFileText(const QString& fileName, const QString& reason);

// The system's own text for an errno value ("No space left on device").
QString SystemErrorText(int errorNumber);
