#pragma once

#include "framework/com/IUnknown.h"
#include "slidewire/host/ObjectModelTypes.h"

class IApplication;

// The add-in side of the presentation program's add-in contract. A host
// creates each add-in of its add-in list by ProgID and drives it through
// these calls, all on its user-interface thread:
//   OnConnection (ext_cm_Startup when loaded at the host's start), then
//   OnStartupComplete once the host has started; at the end OnBeginShutdown,
//   then OnDisconnection(ext_dm_HostShutdown). A user who removes the add-in
//   causes OnDisconnection(ext_dm_UserClosed) alone.
//
// addInInst is the host's object for this add-in (may be null). A host that
// runs its add-ins under test lets that object answer IID_IAddInServices
// (IAddInServices.h); an add-in that gets no such services uses the
// platform's own.
class IDTExtensibility2 : public IUnknown
{
public:
    virtual HRESULT OnConnection(IApplication* application, ext_ConnectMode connectMode, IUnknown* addInInst) = 0;
    virtual HRESULT OnDisconnection(ext_DisconnectMode removeMode) = 0;
    virtual HRESULT OnAddInsUpdate() = 0;
    virtual HRESULT OnStartupComplete() = 0;
    virtual HRESULT OnBeginShutdown() = 0;

protected:
    ~IDTExtensibility2() = default;
};

constexpr IID IID_IDTExtensibility2{0x90EE0778, 0x08A0, 0x401F, {0xB9, 0x43, 0x73, 0xEF, 0x72, 0x39, 0xCC, 0x81}};
