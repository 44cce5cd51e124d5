#pragma once

#include "framework/com/ComTypes.h"

#include <map>
#include <string>

// Planned failures of the scripted object model: the n-th call of a named
// member ("Slide.Export", "SlideShowView.PointerType", ...) fails with a
// chosen HRESULT. Every member counts its calls, so a test can also tell
// which members a handler reached.
class CFaultPlan
{
public:
    // The nth call of member from now on fails (1: the next call).
    void FailCall(const std::string& member, int nth, HRESULT hr = E_FAIL);
    // Every call of member fails from now on.
    void FailAlways(const std::string& member, HRESULT hr = E_FAIL);
    void Clear();

    // Counts a call of member and answers the planned failure or S_OK.
    HRESULT Enter(const std::string& member);
    int Calls(const std::string& member) const;

private:
    std::map<std::string, int> m_calls;
    std::map<std::string, std::map<int, HRESULT>> m_failures;
    std::map<std::string, HRESULT> m_always;
};
