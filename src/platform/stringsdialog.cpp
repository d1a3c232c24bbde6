/*
 * Passes a request to pick from a list to one replaceable callback, and hands back its answer only
 * when that is an index into the list.
 */
#include "platform/stringsdialog.h"

namespace {

TStringsDialogHook& InstalledHook()
{
    static TStringsDialogHook hook;
    return hook;
}

} // namespace

void SetStringsDialogHook(TStringsDialogHook hook)
{
    InstalledHook() = std::move(hook);
}

std::optional<qsizetype> ChooseString(const TStringsDialogRequest& request)
{
    const TStringsDialogHook& hook = InstalledHook();
    if (!hook)
        return std::nullopt;
    const std::optional<qsizetype> chosen = hook(request);
    if (!chosen || *chosen < 0 || *chosen >= request.strings.size())
        return std::nullopt;
    return chosen;
}
