#include "toolcommands.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    return RunTesselTool(QCoreApplication::arguments().mid(1));
}
