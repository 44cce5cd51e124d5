#include "slidewire/scripted/FaultPlan.h"

void CFaultPlan::FailCall(const std::string& member, int nth, HRESULT hr)
{
    m_failures[member][Calls(member) + nth] = hr;
}

void CFaultPlan::FailAlways(const std::string& member, HRESULT hr)
{
    m_always[member] = hr;
}

void CFaultPlan::Clear()
{
    m_failures.clear();
    m_always.clear();
}

HRESULT CFaultPlan::Enter(const std::string& member)
{
    const int call = ++m_calls[member];
    if (auto always = m_always.find(member); always != m_always.end())
        return always->second;
    auto planned = m_failures.find(member);
    if (planned == m_failures.end())
        return S_OK;
    auto failure = planned->second.find(call);
    return failure == planned->second.end() ? S_OK : failure->second;
}

int CFaultPlan::Calls(const std::string& member) const
{
    auto found = m_calls.find(member);
    return found == m_calls.end() ? 0 : found->second;
}
