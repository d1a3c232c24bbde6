#include "platform/waitcursor.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace {

TWaitCursorHook& InstalledHook()
{
    static TWaitCursorHook hook;
    return hook;
}

// Atomic because, before the application object exists, any thread may count.
std::atomic<int> g_depth = 0;

// Without an application object there is no user interface and no other thread
// that owns it, so every caller counts.
bool OnMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

} // namespace

void SetWaitCursorHook(TWaitCursorHook hook)
{
    InstalledHook() = std::move(hook);
}

void BeginWait()
{
    if (!OnMainThread())
        return;
    if (++g_depth == 1 && InstalledHook())
        InstalledHook()(true);
}

void EndWait()
{
    if (!OnMainThread())
        return;
    int depth = g_depth.load();
    do {
        if (depth == 0)
            return;
    } while (!g_depth.compare_exchange_weak(depth, depth - 1));
    if (depth == 1 && InstalledHook())
        InstalledHook()(false);
}

bool IsWaiting()
{
    return g_depth > 0;
}
