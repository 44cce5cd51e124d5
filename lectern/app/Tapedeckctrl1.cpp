#include "lectern/app/Tapedeckctrl1.h"

#include "components/TapedeckIds.h"
#include "framework/com/ComObject.h"
#include "framework/com/IConnectionPoint.h"
#include "framework/system/Path.h"
#include "framework/system/Process.h"

#include <glog/logging.h>

// Forwards the control's events to the wrapper's handler.
class CTapedeckctrl1::CEventSink final : public CComObject<IDispatch>
{
public:
    explicit CEventSink(CTapedeckctrl1& owner) : m_owner(&owner) {}
    void Detach() { m_owner = nullptr; }

    HRESULT GetIDsOfNames(const std::vector<std::string>&, std::vector<DISPID>&) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, std::uint16_t, DISPPARAMS&, CVariant*, UINT*) override
    {
        if (id == DISPID_TAPEDECK_DEVICEERROR && m_owner && m_owner->m_onDeviceError)
            m_owner->m_onDeviceError();
        return S_OK;
    }

protected:
    void* FindInterface(const IID& iid) override
    {
        return iid == IID_IDispatch || iid == DIID_DTapedeckEvents ? static_cast<IDispatch*>(this) : nullptr;
    }

private:
    CTapedeckctrl1* m_owner;
};

CTapedeckctrl1::CTapedeckctrl1() = default;

CTapedeckctrl1::~CTapedeckctrl1()
{
    Destroy();
}

HRESULT CTapedeckctrl1::Create(CWnd& parent, const RECT& position, bool visible, const std::string& programFolder,
                               std::optional<pid_t> startupRegistration)
{
    Destroy();
    const std::string clsid = GuidToString(CLSID_TapedeckCtrl);
    HRESULT hr = m_host.Create(clsid, parent, position, visible);
    // A second run of the tool would only repeat the start-up's, which is
    // under way: wait for it instead.
    if (hr == REGDB_E_CLASSNOTREG && startupRegistration) {
        LOG(INFO) << "The recorder control is not registered yet; waiting for the start-up's registration";
        if (CProcess::WaitForEnd(*startupRegistration, REGISTRATION_WAIT_MS))
            hr = m_host.Create(clsid, parent, position, visible);
    }
    if (hr == REGDB_E_CLASSNOTREG && Register(programFolder))
        hr = m_host.Create(clsid, parent, position, visible);
    if (FAILED(hr)) {
        LOG(ERROR) << "The recorder control cannot be created (hr=0x" << std::hex << static_cast<unsigned>(hr)
                   << "); recording is not available";
        return hr;
    }
    Advise();
    return S_OK;
}

bool CTapedeckctrl1::Register(const std::string& programFolder)
{
    ProcessStartInfo info;
    info.Program = CPath::Join(programFolder, "regsvr");
    info.Arguments = {"/s", CPath::Join(programFolder, TAPEDECK_LIBRARY)};
    info.Show = EShowWindow::Hidden;
    LOG(INFO) << "The recorder control is not registered yet; registering " << info.Arguments[1];
    std::optional<CChildProcess> child = CProcess::Start(info);
    if (!child) {
        LOG(WARNING) << "Cannot start " << info.Program;
        return false;
    }
    const std::optional<int> exitCode = child->Wait(REGISTRATION_WAIT_MS);
    if (exitCode != 0)
        LOG(WARNING) << "Registering the recorder control failed or took too long";
    return exitCode == 0;
}

void CTapedeckctrl1::Advise()
{
    auto container = ComQuery<IConnectionPointContainer>(m_host.Dispatch(), IID_IConnectionPointContainer);
    CComPtr<IConnectionPoint> point;
    if (!container || FAILED(container->FindConnectionPoint(DIID_DTapedeckEvents, point.Receive())))
        return;
    m_sink = CComPtr<IUnknown>::Adopt(static_cast<IUnknown*>(static_cast<IDispatch*>(new CEventSink(*this))));
    DWORD cookie = 0;
    if (SUCCEEDED(point->Advise(m_sink.Get(), &cookie)))
        m_cookie = cookie;
}

void CTapedeckctrl1::Destroy()
{
    if (m_sink) {
        static_cast<CEventSink*>(static_cast<IDispatch*>(m_sink.Get()))->Detach();
        auto container = ComQuery<IConnectionPointContainer>(m_host.Dispatch(), IID_IConnectionPointContainer);
        CComPtr<IConnectionPoint> point;
        if (container && SUCCEEDED(container->FindConnectionPoint(DIID_DTapedeckEvents, point.Receive())))
            point->Unadvise(m_cookie);
        m_sink = CComPtr<IUnknown>();
        m_cookie = 0;
    }
    m_host.Destroy();
}

void CTapedeckctrl1::SetDeviceErrorHandler(std::function<void()> handler)
{
    m_onDeviceError = std::move(handler);
}

HRESULT CTapedeckctrl1::Call(int dispid, std::vector<CVariant> args, CVariant* result)
{
    IDispatch* control = m_host.Dispatch();
    if (!control)
        return E_UNEXPECTED;
    DISPPARAMS params;
    // Dispatch arguments travel last first.
    params.rgvarg.assign(args.rbegin(), args.rend());
    return control->Invoke(dispid, DISPATCH_METHOD, params, result, nullptr);
}

long CTapedeckctrl1::CallLong(int dispid)
{
    CVariant result;
    if (FAILED(Call(dispid, {}, &result)))
        return -1;
    return result.I4();
}

long CTapedeckctrl1::StartPreview()
{
    return CallLong(DISPID_TAPEDECK_STARTPREVIEW);
}

long CTapedeckctrl1::StopPreview()
{
    return CallLong(DISPID_TAPEDECK_STOPPREVIEW);
}

long CTapedeckctrl1::StartRecord()
{
    return CallLong(DISPID_TAPEDECK_STARTRECORD);
}

long CTapedeckctrl1::StopRecord()
{
    return CallLong(DISPID_TAPEDECK_STOPRECORD);
}

long CTapedeckctrl1::PauseRecord()
{
    return CallLong(DISPID_TAPEDECK_PAUSERECORD);
}

long CTapedeckctrl1::ResumeRecord()
{
    return CallLong(DISPID_TAPEDECK_RESUMERECORD);
}

long CTapedeckctrl1::GetAudioLevel()
{
    return CallLong(DISPID_TAPEDECK_GETAUDIOLEVEL);
}

std::string CTapedeckctrl1::GetLastErrorText()
{
    CVariant result;
    if (FAILED(Call(DISPID_TAPEDECK_GETLASTERRORTEXT, {}, &result)))
        return NOT_AVAILABLE;
    return result.Text();
}

void CTapedeckctrl1::SetDevices(const std::string& camera, const std::string& microphone)
{
    Call(DISPID_TAPEDECK_SETDEVICES, {CVariant(camera), CVariant(microphone)}, nullptr);
}

void CTapedeckctrl1::SetOutputFile(const std::string& path)
{
    Call(DISPID_TAPEDECK_SETOUTPUTFILE, {CVariant(path)}, nullptr);
}
