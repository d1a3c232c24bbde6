/*
 * Hands targets to the desktop's launcher or starts them as programs. ShellOpen tries an address
 * first, then resolves target to a local path, checks that it exists and can be read, and either
 * starts it with arguments or opens it. Its failures pass through Fail, which throws or answers
 * false as the caller chose. OpenInBrowser and RunAndWait report failure by their result, and
 * RunAndWait blocks its thread until the child has ended.
 */
#include "platform/shell.h"

#include "foundation/error.h"
#include "foundation/localization.h"
#include "platform/waitcursor.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace {

constexpr int kFileNotFoundString = 2077;
constexpr int kPathNotFoundString = 2078;

// The English text stands in when the string tables lack the entry, so a failure
// never reaches the user as an empty message.
QString LocalizedText(int id, const QString& english, const QString& argument)
{
    const QString text = FormatString(id, {argument});
    return text.isEmpty() ? english.arg(argument) : text;
}

bool EndsWithSeparator(const QString& path)
{
    return path.endsWith(u'/') || path.endsWith(u'\\');
}

// A scheme has at least two characters, so "C:\x" stays a path.
bool HasUrlScheme(const QString& target)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(target).hasMatch();
}

// Answers false when it does not throw, so callers can return its result directly.
bool Fail(TShellErrors errors, const QString& message)
{
    if (errors == TShellErrors::Raise)
        throw TError(message);
    return false;
}

QString LaunchErrorText(const QString& target)
{
    return QStringLiteral("Could not launch \"%1\"").arg(target);
}

} // namespace

bool ShellOpen(const QString& target, const QStringList& arguments, TShellErrors errors)
{
    TWaitCursor waitCursor;

    // An existing file wins over an address: a file named "ab:notes" in the current directory
    // matches the scheme pattern but is still opened as a file.
    if (HasUrlScheme(target) && !QFileInfo::exists(target)) {
        // QDesktopServices::openUrl answering true only means that a launcher started.
        if (QDesktopServices::openUrl(QUrl(target)))
            return true;
        return Fail(errors, LaunchErrorText(target));
    }

    // Both messages name target as the caller gave it, not the path it is resolved to below.
    const QString fileNotFound =
        LocalizedText(kFileNotFoundString, QStringLiteral("File not found: %1"), target);
    const QString pathNotFound =
        LocalizedText(kPathNotFoundString, QStringLiteral("Path not found: %1"), target);

    QString path = target;
    // PATH is searched only for a bare name with arguments. "tools/run", or a name without
    // arguments, is taken as a path relative to the current directory.
    if (!arguments.isEmpty() && !target.contains(u'/')) {
        path = QStandardPaths::findExecutable(target);
        if (path.isEmpty())
            return Fail(errors, fileNotFound);
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        // For "/a/b/c.txt" the message is "Path not found" when "/a/b" is missing and "File not
        // found" when only "c.txt" is.
        const bool folderMissing = !info.absoluteDir().exists();
        return Fail(errors,
                    EndsWithSeparator(target) || folderMissing ? pathNotFound : fileNotFound);
    }
    if (!info.isReadable())
        return Fail(errors, EndsWithSeparator(target) ? pathNotFound : fileNotFound);

    if (!arguments.isEmpty()) {
        if (QProcess::startDetached(info.absoluteFilePath(), arguments))
            return true;
        return Fail(errors, LaunchErrorText(target));
    }
    // See above: true means the launcher started, not that an application opened.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())))
        return true;
    return Fail(errors, LaunchErrorText(target));
}

bool OpenInBrowser(const QString& address)
{
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    const QString scheme = url.scheme().toLower();
    // fromUserInput turns an absolute local path into a "file:" address, which the scheme test
    // then refuses.
    if (!url.isValid() || (scheme != u"http" && scheme != u"https"))
        return false;
    // True only means that a launcher started.
    return QDesktopServices::openUrl(url);
}

bool RunAndWait(const QString& program, const QStringList& arguments, int timeoutMs,
                const QString& outputFile)
{
    const QString resolved =
        program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    if (resolved.isEmpty())
        return false;
    const QFileInfo info(resolved);

    QProcess process;
    process.setProgram(info.absoluteFilePath());
    process.setArguments(arguments);
    // The program resolves relative paths in its arguments against its own folder, not the
    // caller's current directory.
    process.setWorkingDirectory(info.absolutePath());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(outputFile.isEmpty() ? QProcess::nullDevice() : outputFile,
                                  QIODevice::Truncate);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1))
        return false;
    // waitForFinished also answers false when the process has already ended, so the state decides
    // whether there is anything to kill. The second wait lets the killed process really end before
    // the caller goes on.
    if (!process.waitForFinished(timeoutMs) && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(-1);
    }
    // A non-zero exit code, a crash or a timeout still gives true, since only the start counts.
    return true;
}
