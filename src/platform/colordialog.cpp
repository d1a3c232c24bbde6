/*
 * Keeps one program-wide hook in a function-local static, created on first use, so installing it
 * does not depend on static initialisation order.
 */
#include "platform/colordialog.h"

namespace {

TColorDialogHook& InstalledHook()
{
    static TColorDialogHook hook;
    return hook;
}

} // namespace

void SetColorDialogHook(TColorDialogHook hook)
{
    InstalledHook() = std::move(hook);
}

std::optional<QColor> ChooseColor(std::optional<QColor> initial)
{
    if (const TColorDialogHook& hook = InstalledHook())
        return hook(initial);
    return std::nullopt;
}
