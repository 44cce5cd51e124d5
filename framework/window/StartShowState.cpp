#include "framework/window/StartShowState.h"

#include "framework/window/Messages.h"

#include <cstdlib>
#include <string>

CStartShowState::CStartShowState(const char* value) : m_startHidden(value != nullptr && std::string_view(value) == "0")
{
}

CStartShowState& CStartShowState::ForThisProcess()
{
    static CStartShowState state(std::getenv("TAVRO_SHOW_WINDOW"));
    return state;
}

int CStartShowState::Apply(int command)
{
    if (m_applied)
        return command;
    m_applied = true;
    const bool plainShow = command == SW_SHOW || command == SW_SHOWNORMAL;
    return m_startHidden && plainShow ? SW_HIDE : command;
}
