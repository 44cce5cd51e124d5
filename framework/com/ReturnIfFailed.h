#pragma once

#include "framework/com/ComTypes.h"

// Ends the calling function, which returns an HRESULT, when a call fails, so
// a chain of component calls reads as the calls alone:
//
//   RETURN_IF_FAILED(presentation->get_SlideShowWindow(window.Receive()));
//       returns the failure itself;
//   RETURN_IF_FAILED(CComRegistration::RegisterClass(entry), SELFREG_E_CLASS);
//       returns the given code instead of the failure.
//
// The call is evaluated exactly once; on success (S_OK, S_FALSE, any code not
// below zero) the function goes on. It is a macro because only a macro can
// return from its caller; it is one statement, safe under an unbraced if.
#define RETURN_IF_FAILED(...)                                                                                          \
    TAVRO_RETURN_IF_FAILED_PICK(__VA_ARGS__, TAVRO_RETURN_IF_FAILED_AS, TAVRO_RETURN_IF_FAILED_SAME, )(__VA_ARGS__)

// The parts of RETURN_IF_FAILED; not for direct use.
#define TAVRO_RETURN_IF_FAILED_PICK(call, code, chosen, ...) chosen
#define TAVRO_RETURN_IF_FAILED_SAME(call)                                                                              \
    do {                                                                                                               \
        const HRESULT tavroFailedHr = (call);                                                                          \
        if (FAILED(tavroFailedHr))                                                                                     \
            return tavroFailedHr;                                                                                      \
    } while (false)
#define TAVRO_RETURN_IF_FAILED_AS(call, code)                                                                          \
    do {                                                                                                               \
        if (FAILED(call))                                                                                              \
            return (code);                                                                                             \
    } while (false)
