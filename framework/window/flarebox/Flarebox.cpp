#include "framework/window/flarebox/Flarebox.h"

#include "framework/window/flarebox/FlareboxHook.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

// The hooks of the process, one per sink.
struct SHookTable
{
    std::mutex mutex; // guards hooks
    std::map<HWND, std::unique_ptr<CFlareboxHook>> hooks;
};

SHookTable& Hooks()
{
    // Never destroyed: a hook still installed at exit is simply let go with
    // the process rather than stopped from a static destructor.
    static SHookTable* table = new SHookTable();
    return *table;
}

std::unique_ptr<CFlareboxHook> TakeHook(HWND sink)
{
    SHookTable& table = Hooks();
    std::lock_guard lock(table.mutex);
    const auto found = table.hooks.find(sink);
    if (found == table.hooks.end())
        return nullptr;
    std::unique_ptr<CFlareboxHook> hook = std::move(found->second);
    table.hooks.erase(found);
    return hook;
}

} // namespace

extern "C" BOOL SetHook(HWND sink, UINT drawRectMessage, UINT /*copyRectMessage*/, UINT mouseMessage)
{
    if (sink == nullptr)
        return FALSE;
    // A second hook for the same sink replaces the first; stopping happens
    // outside the table's lock.
    if (std::unique_ptr<CFlareboxHook> previous = TakeHook(sink))
        previous->Stop();
    std::unique_ptr<CFlareboxHook> hook = CFlareboxHook::Start(sink, {drawRectMessage, mouseMessage});
    if (!hook)
        return FALSE;
    SHookTable& table = Hooks();
    std::lock_guard lock(table.mutex);
    table.hooks[sink] = std::move(hook);
    return TRUE;
}

extern "C" BOOL UnSetHook(HWND sink)
{
    std::unique_ptr<CFlareboxHook> hook = TakeHook(sink);
    if (!hook)
        return FALSE;
    hook->Stop();
    return TRUE;
}
