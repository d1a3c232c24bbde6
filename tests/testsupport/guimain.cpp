#include <QGuiApplication>

#include <gtest/gtest.h>

// The main of test programs whose code needs a GUI application: text is laid
// out and painted with real fonts and the application's palette, and messages
// added on a worker thread reach their handlers through the main thread's event
// loop. Nothing is shown, so without a chosen platform the offscreen one is
// used and no display is needed, also for test discovery at build time.
int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
