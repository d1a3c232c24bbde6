#include "toolcommands.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

int main(int argc, char* argv[])
{
    // Painting needs fonts and a palette, so "render" runs in a GUI application,
    // on the offscreen platform where there is no display; so does loading with
    // the program's classes, some of which look at the system's fonts (font
    // names and sizes of styles). The other commands need nothing but the core.
    bool paints = argc > 1 && qstrcmp(argv[1], "render") == 0;
    for (int i = 2; i < argc && !paints; ++i)
        paints = qstrcmp(argv[i], "--program-classes") == 0;
    std::unique_ptr<QCoreApplication> application;
    if (paints) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    return RunTesselTool(QCoreApplication::arguments().mid(1));
}
