/*
 * Builds the filter text of the open and save dialogs from the configured file kinds, shows the
 * dialogs through the hooks and keeps the last choice. The text is built anew for each dialog, so
 * changed filters or options count from the next one on. The default extension is read back out of
 * the finished save text, which keeps it in step with whichever entry stands first. A missing hook
 * or an empty answer leaves the earlier choice as it was.
 */
#include "documents/opensavedialog.h"

namespace {

const QString kAllFilesEntry = QStringLiteral("All Files (*.*)|*.*");

struct TFilterEntry
{
    QString description;
    QStringList patterns;
};

std::vector<TFilterEntry> FilterEntries(const std::vector<TDialogFilter>& filters,
                                        TDialogPurpose purpose, bool merge)
{
    std::vector<TFilterEntry> entries;
    for (const TDialogFilter& filter : filters) {
        if (!(purpose == TDialogPurpose::Open ? filter.useForOpen : filter.useForSave))
            continue;
        const QString description = filter.text.isEmpty() ? filter.fileExt.toUpper() : filter.text;
        const QString pattern = QStringLiteral("*.") + filter.fileExt.toLower();
        TFilterEntry* into = nullptr;
        // Descriptions must match exactly, case included: "Text" for txt and "Text" for log become
        // one entry with *.txt and *.log.
        if (merge)
            for (TFilterEntry& entry : entries)
                if (entry.description == description)
                    into = &entry;
        // Growing the vector may move its entries, so this pointer holds for the current filter
        // only and is looked up again for the next.
        if (!into)
            into = &entries.emplace_back(TFilterEntry{description, {}});
        if (!into->patterns.contains(pattern))
            into->patterns.append(pattern);
    }
    return entries;
}

} // namespace

QString TOpenSaveDialog::FilterText(TDialogPurpose purpose) const
{
    const bool merge = purpose == TDialogPurpose::Open &&
                       !m_options.testFlag(TOpenSaveOption::osoNoMergeOpenFilters);
    QStringList parts;
    for (const TFilterEntry& entry : FilterEntries(m_fileFilters, purpose, merge))
        parts.append(QStringLiteral("%1 (%2)|%3")
                         .arg(entry.description, entry.patterns.join(QStringLiteral(", ")),
                              entry.patterns.join(QLatin1Char(';'))));
    const bool allFiles = purpose == TDialogPurpose::Open
                              ? !m_options.testFlag(TOpenSaveOption::osoOpenNoAllFiles)
                              : !m_options.testFlag(TOpenSaveOption::osoSaveNoAllFiles);
    if (allFiles) {
        if (m_options.testFlag(TOpenSaveOption::osoDefaultFilterAll))
            parts.prepend(kAllFilesEntry);
        else
            parts.append(kAllFilesEntry);
    }
    return parts.join(QLatin1Char('|'));
}

QString TOpenSaveDialog::DefaultExtension() const
{
    const QString text = FilterText(TDialogPurpose::Save);
    const QStringList parts = text.split(QLatin1Char('|'));
    // Splitting an empty text still gives one empty part, so fewer than two parts means there is
    // no entry.
    if (parts.size() < 2)
        return {};
    // Descriptions and patterns alternate, so part 1 holds the first entry's patterns: "Text
    // (*.txt)|*.txt" gives "*.txt" and finally "txt".
    const QString pattern = parts[1].section(QLatin1Char(';'), 0, 0);
    if (!pattern.startsWith(QStringLiteral("*.")) || pattern == QStringLiteral("*.*"))
        return {};
    return pattern.mid(2);
}

bool TOpenSaveDialog::ExecuteOpen(bool multiple)
{
    if (!m_hooks.open)
        return false;
    QStringList files =
        m_hooks.open(m_title, FilterText(TDialogPurpose::Open), m_initialFolder, multiple);
    if (files.isEmpty())
        return false;
    m_files = files;
    m_fileName = files.first();
    return true;
}

bool TOpenSaveDialog::ExecuteSave()
{
    if (!m_hooks.save)
        return false;
    const QString chosen = m_hooks.save(m_title, FilterText(TDialogPurpose::Save), m_initialFolder,
                                        m_fileName, DefaultExtension());
    if (chosen.isEmpty())
        return false;
    m_fileName = chosen;
    m_files = QStringList{chosen};
    return true;
}
