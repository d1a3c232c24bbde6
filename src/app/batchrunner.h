#pragma once

#include <QString>

#include <memory>

class QTextStream;
class TCommandLine;
class TDocumentor;
class TLogRoot;
class TSchemeDocument;

// The exit codes of the program, for scripts that run it.
enum class TExitCode : int {
    Done = 0,
    NotOpened = 1, // a document could not be opened (the others were processed)
    Errors = 2,    // processing or saving reported an error
    NoWindow = 3,  // the document window could not be shown
};

// The batch mode ("-exit"): opens every document named on the command line (mask
// "*.*", each argument once, in order) without a window, runs on the first of
// them the verbs whose switches are given ("-process", with their name=value
// parameters), saves each one with "-save" and frees it again. What the documents
// report goes out as lines that start with the file name as given: their logs'
// information and hints to out, warnings, errors and every message box to err,
// so nothing waits for a click. A failure never stops the files that follow.
// The command line and the streams are not owned.
class TBatchRunner
{
public:
    enum class TBackup { Off, OnSave };

    TBatchRunner(TCommandLine& commandLine, TBackup backup, QTextStream& out, QTextStream& err);
    ~TBatchRunner();
    TBatchRunner(const TBatchRunner&) = delete;
    TBatchRunner& operator=(const TBatchRunner&) = delete;

    // Processes the remaining file arguments. While it runs, message boxes are
    // lines on err; no other message box hook may be installed then.
    void Run();

    // False once a document could not be opened: the program should then go on
    // into its window instead of ending.
    bool ExitRequested() const { return m_exitRequested; }
    // NotOpened when any document could not be opened, else Errors when any
    // reported an error, else Done.
    TExitCode ExitCode() const;

private:
    void ProcessFile(const QString& argument);
    void RunVerbs(TSchemeDocument& document);
    void PrintNewMessages(TLogRoot& log);
    // One line "<file>: <text>" (or "tessel: <text>" outside any file).
    void WriteLine(QTextStream& stream, const QString& level, const QString& text);

    TCommandLine& m_commandLine;
    QTextStream& m_out;
    QTextStream& m_err;
    std::unique_ptr<TDocumentor> m_documentor;
    bool m_save = false;
    bool m_exitRequested = true;
    bool m_notOpened = false;
    bool m_errors = false;
    // The document being processed, as the command line names it.
    QString m_current;
    // How many messages of the current log are printed.
    int m_printed = 0;
};
