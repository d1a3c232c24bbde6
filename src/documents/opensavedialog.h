#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

enum class TOpenSaveOption : unsigned {
    osoOpenNoAllFiles = 1 << 0,
    osoSaveNoAllFiles = 1 << 1,
    osoNoMergeOpenFilters = 1 << 2,
    osoDefaultFilterAll = 1 << 3,
};
using TOpenSaveOptions = QFlags<TOpenSaveOption>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TOpenSaveOptions)

enum class TDialogPurpose { Open, Save };

// One kind of file the dialogs offer: its extension (without the dot) and its
// description; the extension in capitals describes it when the text is empty.
struct TDialogFilter
{
    explicit TDialogFilter(QString fileExt = QStringLiteral("txt"), QString text = QString())
        : fileExt(std::move(fileExt)), text(std::move(text))
    {
    }

    QString fileExt;
    QString text;
    bool useForOpen = true;
    bool useForSave = true;
};

// What the application layer's file dialogs are asked. filter is written the
// Windows way ("Rich Text (*.tsl)|*.tsl|All Files (*.*)|*.*"); an empty answer
// means cancelled.
struct TOpenSaveDialogHooks
{
    // Existing files only; several when multiple.
    std::function<QStringList(const QString& title, const QString& filter, const QString& folder,
                              bool multiple)>
        open;
    // Asks before overwriting; defaultExtension (without dot, may be empty) is
    // added to a name typed without one.
    std::function<QString(const QString& title, const QString& filter, const QString& folder,
                          const QString& fileName, const QString& defaultExtension)>
        save;
};

// The file dialogs of the document manager: their filters, options and the last
// choice. The dialogs themselves are the application layer's, through the hooks;
// without a hook every dialog answers "cancelled".
class TOpenSaveDialog
{
public:
    std::vector<TDialogFilter>& FileFilters() { return m_fileFilters; }
    const std::vector<TDialogFilter>& FileFilters() const { return m_fileFilters; }
    TOpenSaveOptions Options() const { return m_options; }
    void SetOptions(TOpenSaveOptions options) { m_options = options; }
    const QString& Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    // The chosen file, and the name the save dialog starts with.
    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& fileName) { m_fileName = fileName; }
    // The folder the dialogs start in; may be empty.
    const QString& InitialFolder() const { return m_initialFolder; }
    void SetInitialFolder(const QString& folder) { m_initialFolder = folder; }
    // Every file the open dialog chose.
    const QStringList& Files() const { return m_files; }
    void SetHooks(TOpenSaveDialogHooks hooks) { m_hooks = std::move(hooks); }

    // The filter list of the dialog: one entry per description of the filters
    // that apply (merged on open unless osoNoMergeOpenFilters), each
    // "Description (*.a, *.b)|*.a;*.b", with "All Files (*.*)|*.*" first or last
    // by osoDefaultFilterAll unless left out for the purpose.
    QString FilterText(TDialogPurpose purpose) const;
    // The save dialog's default extension: the first one of its first entry,
    // empty when that is the entry of all files.
    QString DefaultExtension() const;

    // Show the dialog; true when files were chosen, then in Files and FileName.
    bool ExecuteOpen(bool multiple);
    bool ExecuteSave();

private:
    std::vector<TDialogFilter> m_fileFilters;
    TOpenSaveOptions m_options;
    QString m_title;
    QString m_fileName;
    QString m_initialFolder;
    QStringList m_files;
    TOpenSaveDialogHooks m_hooks;
};
