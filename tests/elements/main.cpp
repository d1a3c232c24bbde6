#include <QCoreApplication>

#include <gtest/gtest.h>

// Messages added on a worker thread reach their handlers through the main
// thread's event loop, so the tests run inside an application object.
int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
