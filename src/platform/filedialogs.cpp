/*
 * Forwards each file dialog request to a hook installed at run time, answering nothing when that
 * hook is empty. The folder and open-file hooks are replaced together, the save hook separately.
 * File filters are converted to Qt's form on the way to a hook.
 */
#include "platform/filedialogs.h"

#include <QStringList>

namespace {

// Built on first use, so a hook can be installed even during static initialization.
TFileDialogHooks& InstalledHooks()
{
    static TFileDialogHooks hooks;
    return hooks;
}

TSaveFileDialogHook& InstalledSaveHook()
{
    static TSaveFileDialogHook hook;
    return hook;
}

} // namespace

void SetFileDialogHooks(TFileDialogHooks hooks)
{
    InstalledHooks() = std::move(hooks);
}

void SetSaveFileDialogHook(TSaveFileDialogHook hook)
{
    InstalledSaveHook() = std::move(hook);
}

std::optional<QString> ChooseFolder(const QString& title, const QString& startFolder)
{
    const auto& hook = InstalledHooks().chooseFolder;
    // Calling an empty std::function would throw std::bad_function_call.
    if (!hook)
        return std::nullopt;
    return hook(title, startFolder);
}

std::optional<QString> ChooseOpenFile(const QString& title, const QString& filter,
                                      const QString& start)
{
    const auto& hook = InstalledHooks().chooseOpenFile;
    if (!hook)
        return std::nullopt;
    return hook(title, QtFileDialogFilter(filter), start);
}

std::optional<QString> ChooseSaveFile(const QString& title, const QString& filter,
                                      const QString& start, const QString& defaultSuffix)
{
    const TSaveFileDialogHook& hook = InstalledSaveHook();
    if (!hook)
        return std::nullopt;
    return hook(title, QtFileDialogFilter(filter), start, defaultSuffix);
}

QString QtFileDialogFilter(const QString& filter)
{
    if (!filter.contains(u'|'))
        return filter;
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    // Stepping by pairs drops a last description without masks: "A|*.a|B" gives "A (*.a)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        // "*.*" means every file on Windows, extension or not.
        for (QString& mask : masks) {
            mask = mask.trimmed();
            if (mask == u"*.*")
                mask = QStringLiteral("*");
        }
        // The two-argument arg substitutes in one pass, so a "%2" inside a description stays as
        // text. "Text|*.txt;*.md|All|*.*" ends as "Text (*.txt *.md);;All (*)".
        entries.append(QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), masks.join(u' ')));
    }
    return entries.join(QStringLiteral(";;"));
}
