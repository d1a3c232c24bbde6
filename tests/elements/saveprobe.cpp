// A small program that loads and saves documents the way the editor does, for the
// tests that must watch a save from outside: under injected system-call faults,
// with another saver in the same folder, or killed half-way.
//
//   tessel_save_probe save SOURCE TARGET [--fail POINT ERRNO CALL] [--temp-mode]
//       loads SOURCE, marks the document modified and saves it to TARGET; with
//       --fail the CALL-th call through the libfiu point POINT and every later
//       one fail with ERRNO (a number) during the save, as a full disk stays full; --temp-mode
//       prints the mode of the temporary file as the first write into it sees it. Prints "saved" or
//       "error: TEXT", then "modified=0" or "modified=1"; exits 0 when saved, 1 otherwise.
//   tessel_save_probe load SOURCE [--fail POINT ERRNO CALL]
//       loads SOURCE; prints "loaded" (with " corrupt" when the markup was bad) or
//       "error: TEXT"; exits 0 when loaded, 1 otherwise.
//   tessel_save_probe repeat SOURCE TARGET MILLISECONDS
//       saves SOURCE to TARGET again and again for that long, reading the target
//       back after each save; exits 1 at the first failed save or wrong content.
//   tessel_save_probe alternate SOURCE1 SOURCE2 TARGET
//       saves the two documents to TARGET in turn until it is killed.
//
// The fault points exist only when the program runs with libfiu's POSIX preload
// library (LD_PRELOAD); without it --fail is refused.

#include "elements/genericroot.h"
#include "elements/scheme.h"
#include "foundation/error.h"
#include "foundation/filebytes.h"
#include "foundation/undoredo.h"
#include "markup/knot.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

#if TESSEL_WITH_FIU
#include <fiu-control.h>
#include <fiu.h>
#endif

namespace {

void Print(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

struct TProbeDocument
{
    TScheme scheme{&TGenericRoot::Class(), QStringLiteral("Document")};
    TUndoRedo undoRedo;

    explicit TProbeDocument(const QString& source)
    {
        scheme.SetUndoRedo(&undoRedo);
        scheme.LoadFromFile(source);
    }
    // What the editor does around a save: the document counts as modified until
    // a save succeeded.
    bool Save(const QString& target)
    {
        undoRedo.SetModified(true);
        try {
            scheme.SaveToFile(target);
        } catch (const TError& error) {
            Print(QStringLiteral("error: ") + error.Message());
            return false;
        }
        undoRedo.ClearModified();
        return true;
    }
};

#if TESSEL_WITH_FIU
bool g_armed = false;
QByteArray g_failingPoint;
int g_failingCall = 0;
int g_calls = 0;
QByteArray g_tempFolder;
bool g_tempModeShown = false;

int FailOnCall(const char*, int*, void**, unsigned*)
{
    return ++g_calls >= g_failingCall ? 1 : 0;
}

// Runs inside the first write of the save, before it writes: the temporary file
// exists by then and has the mode it will have while the document is in it.
int ShowTempMode(const char*, int*, void**, unsigned*)
{
    if (g_tempModeShown)
        return 0;
    g_tempModeShown = true;
    const QStringList temporaries =
        QDir(QString::fromLocal8Bit(g_tempFolder)).entryList({QStringLiteral("Rplc*.tmp")});
    for (const QString& name : temporaries) {
        struct stat status;
        if (::stat(QFile::encodeName(QDir(QString::fromLocal8Bit(g_tempFolder)).filePath(name)),
                   &status) == 0)
            Print(QStringLiteral("temp-mode=%1").arg(status.st_mode & 0777, 4, 8, QChar(u'0')));
    }
    return 0;
}
#endif

// Sets up what --fail and --temp-mode ask for; false when they cannot be had.
bool ArmFaults(const QStringList& options, const QString& target)
{
    const qsizetype fail = options.indexOf(QStringLiteral("--fail"));
    const bool tempMode = options.contains(QStringLiteral("--temp-mode"));
    if (fail < 0 && !tempMode)
        return true;
#if TESSEL_WITH_FIU
    fiu_init(0);
    g_armed = true;
    if (fail >= 0) {
        if (fail + 3 >= options.size())
            return false;
        g_failingPoint = options[fail + 1].toLatin1();
        g_failingCall = options[fail + 3].toInt();
        const long errorNumber = options[fail + 2].toLong();
        // The preload library sets errno to the failure information.
        fiu_enable_external(g_failingPoint.constData(), 1, reinterpret_cast<void*>(errorNumber), 0,
                            FailOnCall);
    }
    if (tempMode) {
        g_tempFolder = QFile::encodeName(QFileInfo(target).absolutePath());
        fiu_enable_external("posix/io/rw/write", 1, nullptr, 0, ShowTempMode);
    }
    return true;
#else
    Q_UNUSED(target);
    Print(QStringLiteral("error: built without libfiu"));
    return false;
#endif
}

void DisarmFaults()
{
#if TESSEL_WITH_FIU
    if (!g_armed)
        return;
    g_armed = false;
    if (!g_failingPoint.isEmpty())
        fiu_disable(g_failingPoint.constData());
    fiu_disable("posix/io/rw/write");
    g_failingPoint.clear();
#endif
}

int Save(const QString& source, const QString& target, const QStringList& options)
{
    TProbeDocument document(source);
    if (!ArmFaults(options, target))
        return 2;
    const bool saved = document.Save(target);
    DisarmFaults();
    if (saved)
        Print(QStringLiteral("saved"));
    Print(QStringLiteral("modified=%1").arg(document.undoRedo.Modified() ? 1 : 0));
    return saved ? 0 : 1;
}

int Load(const QString& source, const QStringList& options)
{
    if (!ArmFaults(options, source))
        return 2;
    try {
        TKnot knot;
        knot.LoadFromFile(source);
        DisarmFaults();
        Print(knot.IsCorrupt() ? QStringLiteral("loaded corrupt") : QStringLiteral("loaded"));
        return 0;
    } catch (const TError& error) {
        DisarmFaults();
        Print(QStringLiteral("error: ") + error.Message());
        return 1;
    }
}

int Repeat(const QString& source, const QString& target, int milliseconds)
{
    TProbeDocument document(source);
    // The content this document must leave in its target after every save.
    const QString reference = target + QStringLiteral(".reference");
    if (!document.Save(reference))
        return 1;
    const QByteArray expected = ReadFileBytes(reference);
    QFile::remove(reference);
    QElapsedTimer timer;
    timer.start();
    int saves = 0;
    while (timer.elapsed() < milliseconds) {
        if (!document.Save(target))
            return 1;
        ++saves;
        if (ReadFileBytes(target) != expected) {
            Print(QStringLiteral("error: %1 holds other content after save %2")
                      .arg(target)
                      .arg(saves));
            return 1;
        }
    }
    Print(QStringLiteral("saved %1 times").arg(saves));
    return 0;
}

int Alternate(const QString& first, const QString& second, const QString& target)
{
    TProbeDocument one(first);
    TProbeDocument other(second);
    Print(QStringLiteral("started"));
    for (unsigned turn = 0;; ++turn)
        (turn % 2 ? other : one).Save(target);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString command = arguments.value(0);
    try {
        if (command == u"save" && arguments.size() >= 3)
            return Save(arguments[1], arguments[2], arguments.mid(3));
        if (command == u"load" && arguments.size() >= 2)
            return Load(arguments[1], arguments.mid(2));
        if (command == u"repeat" && arguments.size() == 4)
            return Repeat(arguments[1], arguments[2], arguments[3].toInt());
        if (command == u"alternate" && arguments.size() == 4)
            return Alternate(arguments[1], arguments[2], arguments[3]);
    } catch (const TError& error) {
        Print(QStringLiteral("error: ") + error.Message());
        return 1;
    }
    std::fputs("usage: tessel_save_probe save|load|repeat|alternate ...\n", stderr);
    return 2;
}
