#pragma once

#include <QGuiApplication>

// Fonts and palettes need a QGuiApplication, which the shared gtest main does not
// make. The first test that needs one creates it on the offscreen platform; it
// lives until the process ends.
inline void EnsureGuiApplication()
{
    if (QGuiApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "render_tests";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}
