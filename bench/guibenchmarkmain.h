#pragma once

#include <QGuiApplication>

#include <benchmark/benchmark.h>

// Runs the registered benchmarks inside a GUI application, for code that
// measures fonts. Nothing is shown, so without a chosen platform the offscreen
// one is used and no display is needed.
inline int RunBenchmarksInGuiApplication(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
