#include "platform/testdriver.h"

#include <QLibrary>

QString StartTestDriverWhenAsked()
{
    const QString path = qEnvironmentVariable("TESSEL_TEST_DRIVER");
    if (path.isEmpty())
        return {};
    // The library stays loaded for the rest of the run: its timers and
    // handlers live in it.
    QLibrary library(path);
    using TStart = void (*)();
    const auto start = reinterpret_cast<TStart>(library.resolve("TesselTestDriverStart"));
    if (!start)
        return QStringLiteral("test driver %1: %2").arg(path, library.errorString());
    start();
    return {};
}
