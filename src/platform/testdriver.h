#pragma once

#include <QString>

// Tests of the whole program drive it from inside. When the environment variable
// TESSEL_TEST_DRIVER names a shared library, the library is loaded and its
// function `extern "C" void TesselTestDriverStart()` is called once; it is meant
// to run right after the application object exists and usually only schedules
// its work on the event loop. Without the variable nothing happens. Answers an
// error text when the library was asked for but could not be started, so the
// program can end instead of running undriven.
QString StartTestDriverWhenAsked();
