#pragma once

#include "framework/com/ComTypes.h"

#include <glog/logging.h>

#include <utility>

// One statement of an event handler whose errors are ignored statement by
// statement: a call into the host's object model either succeeds and
// delivers its value, or fails, is logged at debug level and leaves the value
// it was to produce as it was, and the handler goes on with its next
// statement. A call on an object that an earlier failed statement did not
// produce fails with E_POINTER, as it would in the host's scripting model.
class CStatement
{
public:
    // Runs call, which returns an HRESULT. True when it succeeded.
    template <typename Call>
    static bool Run(const char* what, Call&& call)
    {
        return Check(what, std::forward<Call>(call)());
    }

    // Runs read(&value) and stores value into target only when it succeeded.
    template <typename T, typename Getter>
    static bool Read(const char* what, T& target, Getter&& read)
    {
        T value{};
        if (!Check(what, std::forward<Getter>(read)(&value)))
            return false;
        target = std::move(value);
        return true;
    }

    // Logs a failed result; true for a success.
    static bool Check(const char* what, HRESULT hr)
    {
        if (SUCCEEDED(hr))
            return true;
        VLOG(1) << "Slidewire: " << what << " failed with 0x" << std::hex << static_cast<unsigned>(hr);
        return false;
    }
};
