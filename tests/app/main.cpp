#include <QApplication>

#include <gtest/gtest.h>

// The placement tests need real widgets, so the whole program runs inside a
// QApplication; offscreen unless the caller chose a platform, so that test
// discovery at build time works without a display too.
int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
