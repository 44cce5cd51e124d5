#pragma once

#include "framework/com/ComTypes.h"
#include "framework/com/Guid.h"

// The four functions every component library exports, looked up by name
// when the library is loaded. A component library defines them with
// COM_EXPORT; everything else in it stays local.
#define COM_EXPORT extern "C" __attribute__((visibility("default")))

using DllRegisterServerFunction = HRESULT (*)();
using DllUnregisterServerFunction = HRESULT (*)();
using DllGetClassObjectFunction = HRESULT (*)(const CLSID& clsid, const IID& iid, void** object);
using DllCanUnloadNowFunction = HRESULT (*)();

constexpr const char* DLL_REGISTER_SERVER = "DllRegisterServer";
constexpr const char* DLL_UNREGISTER_SERVER = "DllUnregisterServer";
constexpr const char* DLL_GET_CLASS_OBJECT = "DllGetClassObject";
constexpr const char* DLL_CAN_UNLOAD_NOW = "DllCanUnloadNow";
