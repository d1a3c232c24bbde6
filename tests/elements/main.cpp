#include <QGuiApplication>

#include <gtest/gtest.h>

// Messages added on a worker thread reach their handlers through the main
// thread's event loop, and the sheet paints with the application's fonts and
// palette, so the tests run inside a GUI application on the offscreen platform.
int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
