#pragma once

#include <QString>
#include <QStringList>

// The program's arguments (without the program path) and the queries the shell
// asks of them. Every successful query consumes the argument it matched, so each
// argument is used at most once and later queries no longer see it.
class TCommandLine
{
public:
    TCommandLine() = default;
    explicit TCommandLine(QStringList arguments) : m_arguments(std::move(arguments)) {}

    // The remaining, not yet consumed arguments in their original order.
    const QStringList& Arguments() const { return m_arguments; }

    // An argument equal to the switch as a whole, ignoring ASCII letter case.
    bool HasSwitch(QStringView switchText);
    // An argument "name=value" (or "name" alone, with an empty value) whose name
    // equals the given one ignoring ASCII case. One pair of double quotes around
    // the value is removed.
    bool GetParameter(QStringView name, QString& value);
    // The index-th argument (from 0, among the remaining ones) that matches the
    // mask; see MatchesFileMask.
    bool GetFile(QStringView mask, QString& fileName, int index = 0);

private:
    QStringList m_arguments;
};

// Wildcard match of the whole text: "*" stands for any run of characters, "?" for
// exactly one; letter case is ignored. "*.*" matches any text that has a dot.
bool MatchesFileMask(QStringView text, QStringView mask);
