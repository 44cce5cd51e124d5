#include "slidewire/tests/AddInTestBed.h"

#include "framework/com/ComExports.h"
#include "framework/com/ComLibrary.h"
#include "framework/com/IDispatch.h"
#include "framework/system/Path.h"

#include <sys/stat.h>

CAddInTestBed::CAddInTestBed()
    : m_registryFile("TAVRO_REGISTRY_FILE", m_tree.PathOf("registry.json")),
      m_runtimeFolder("XDG_RUNTIME_DIR", m_tree.PathOf("run")), m_application(CScriptedApplication::Create()),
      m_services(CComPtr<CManualServices>::Adopt(new CManualServices()))
{
    m_tree.MakeFolder("run");
    ::chmod(m_tree.PathOf("run").c_str(), 0700);
    m_host = std::make_unique<CScriptedHost>(m_application, CComPtr<IAddInServices>(m_services.Get()));
}

CAddInTestBed::~CAddInTestBed()
{
    Shutdown();
}

std::string CAddInTestBed::LibraryPath()
{
    return SLIDEWIRE_LIBRARY;
}

HRESULT CAddInTestBed::CallExport(const char* name)
{
    std::string error;
    CComLibrary* library = CComLibrary::Load(LibraryPath(), &error);
    if (library == nullptr)
        return E_FAIL;
    auto entry = reinterpret_cast<DllRegisterServerFunction>(library->Export(name));
    return entry != nullptr ? entry() : E_FAIL;
}

bool CAddInTestBed::Start()
{
    if (FAILED(CallExport(DLL_REGISTER_SERVER)))
        return false;
    return m_host->LoadAddIns() == 1;
}

void CAddInTestBed::Shutdown()
{
    if (m_host)
        m_host->Shutdown();
}

std::string CAddInTestBed::PictureFolder() const
{
    return CPath::Join(m_tree.PathOf("run"), "tavro", "tavroppt");
}

ScriptedSlide& CAddInTestBed::AddSlide(const std::optional<std::string>& title, const std::vector<std::string>& texts)
{
    ScriptedSlide slide;
    if (title)
        slide.Shapes.push_back(ScriptedShape{true, true, *title});
    for (const std::string& text : texts)
        slide.Shapes.push_back(ScriptedShape{false, true, text});
    Model().Slides.push_back(slide);
    return Model().Slides.back();
}

HRESULT CAddInTestBed::Invoke(const std::string& name, std::uint16_t flags, std::vector<CVariant> args,
                              CVariant* result)
{
    if (m_host->AddInCount() == 0)
        return E_UNEXPECTED;
    CComPtr<IDispatch> dispatch = ComQuery<IDispatch>(m_host->AddInAt(0).Get(), IID_IDispatch);
    if (!dispatch)
        return E_NOINTERFACE;
    std::vector<DISPID> ids;
    HRESULT hr = dispatch->GetIDsOfNames({name}, ids);
    if (FAILED(hr))
        return hr;
    DISPPARAMS params;
    params.rgvarg.assign(args.rbegin(), args.rend());
    if (flags == DISPATCH_PROPERTYPUT)
        params.rgdispidNamedArgs = {DISPID_PROPERTYPUT};
    return dispatch->Invoke(ids[0], flags, params, result, nullptr);
}
