#include "app/commandline.h"
#include "app/startup.h"
#include "platform/testdriver.h"
#include "textdoc/textdocclasses.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    SelectOffscreenPlatformWithoutDisplay();
    QApplication application(argc, argv);
    // The per-user folder is named after these.
    QCoreApplication::setOrganizationName(QStringLiteral("Tessel"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSEL_VERSION));
    // Desktops find the program's desktop entry and icon for its windows by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(TESSEL_APP_ID));

    // Only end-to-end tests ask for a driver; it runs once the event loop does.
    if (const QString error = StartTestDriverWhenAsked(); !error.isEmpty()) {
        QTextStream(stderr) << "tessel: " << error << Qt::endl;
        return 1;
    }

    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst(); // the program path
    // Documents read from now on make real elements of the classes the program
    // knows.
    RegisterProgramClasses();
    TCommandLine commandLine(arguments);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return TStartup(commandLine, out, err).Run();
}
