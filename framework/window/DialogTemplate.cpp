#include "framework/window/DialogTemplate.h"

#include <map>
#include <mutex>

namespace {

std::mutex g_templatesMutex; // guards g_templates
std::map<UINT, CDialogTemplate> g_templates;

} // namespace

void CDialogTemplate::Register(UINT id, CDialogTemplate dialogTemplate)
{
    std::lock_guard lock(g_templatesMutex);
    g_templates[id] = std::move(dialogTemplate);
}

std::optional<CDialogTemplate> CDialogTemplate::Find(UINT id)
{
    std::lock_guard lock(g_templatesMutex);
    const auto found = g_templates.find(id);
    if (found == g_templates.end()) {
        return std::nullopt;
    }
    return found->second;
}
