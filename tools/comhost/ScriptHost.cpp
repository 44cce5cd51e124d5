#include "tools/comhost/ScriptHost.h"

#include "framework/com/ComControlHost.h"
#include "framework/com/ComObject.h"
#include "framework/com/ComRuntime.h"
#include "framework/com/IConnectionPoint.h"
#include "framework/system/AsciiText.h"
#include "framework/window/Wnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

namespace {

std::string HrText(HRESULT hr)
{
    char text[32];
    std::snprintf(text, sizeof(text), "hr=0x%08X", static_cast<unsigned>(hr));
    return text;
}

bool IsInteger(const std::string& token)
{
    size_t start = (!token.empty() && (token[0] == '-' || token[0] == '+')) ? 1 : 0;
    return token.size() > start && token.find_first_not_of("0123456789", start) == std::string::npos;
}

// Prints every event it receives.
class CPrintingSink final : public CComObject<IDispatch>
{
public:
    explicit CPrintingSink(std::function<void(const std::string&)> print) : m_print(std::move(print)) {}

    HRESULT GetIDsOfNames(const std::vector<std::string>&, std::vector<DISPID>&) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, std::uint16_t, DISPPARAMS& params, CVariant*, UINT*) override
    {
        std::string text = "event " + std::to_string(id) + "(";
        for (size_t i = params.rgvarg.size(); i-- > 0;) {
            text += params.rgvarg[i].ToDisplayText();
            if (i > 0)
                text += ", ";
        }
        m_print(text + ")");
        return S_OK;
    }

protected:
    void* FindInterface(const IID& iid) override
    {
        return iid == IID_IDispatch ? static_cast<IDispatch*>(this) : nullptr;
    }

private:
    std::function<void(const std::string&)> m_print;
};

} // namespace

CScriptHost::CScriptHost(std::function<void(const std::string&)> print, bool gui)
    : m_print(std::move(print)), m_gui(gui)
{
}

CScriptHost::~CScriptHost()
{
    if (m_site)
        m_site->Destroy();
    if (m_frame)
        m_frame->DestroyWindow();
}

void CScriptHost::Site(const std::vector<std::string>& tokens)
{
    const bool hidden = tokens.size() == 4 && tokens[3] == "hidden";
    if (tokens.size() < 3 || tokens.size() > 4 || !IsInteger(tokens[1]) || !IsInteger(tokens[2]) ||
        (tokens.size() == 4 && !hidden)) {
        m_print("usage: site <w> <h> [hidden]");
        return;
    }
    if (!m_gui) {
        m_print("no gui");
        return;
    }
    if (!m_object) {
        m_print("no object");
        return;
    }
    if (m_site) {
        m_site->Destroy();
        m_frame->DestroyWindow();
    }
    const RECT area{0, 0, std::atoi(tokens[1].c_str()), std::atoi(tokens[2].c_str())};
    m_frame = std::make_unique<CWnd>();
    if (!m_frame->CreateEx(0, "comhost", WS_POPUP | (hidden ? 0 : WS_VISIBLE), area, nullptr, 0)) {
        m_frame.reset();
        PrintFailure(E_FAIL);
        return;
    }
    m_site = std::make_unique<CComControlHost>();
    const HRESULT hr = m_site->Attach(m_object.Get(), *m_frame, area, !hidden);
    SUCCEEDED(hr) ? m_print("ok") : PrintFailure(hr);
}

std::vector<std::string> CScriptHost::Tokenize(const std::string& line)
{
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        std::string token;
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"')
                token.push_back(line[i++]);
            ++i;
            tokens.push_back("\"" + token);
            continue;
        }
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            token.push_back(line[i++]);
        tokens.push_back(token);
    }
    return tokens;
}

CVariant CScriptHost::ParseArgument(const std::string& token)
{
    if (!token.empty() && token[0] == '"')
        return CVariant(token.substr(1));
    if (IsInteger(token))
        return CVariant(static_cast<std::int32_t>(std::strtol(token.c_str(), nullptr, 10)));
    if (CAsciiText::EqualsNoCase(token, "true"))
        return CVariant(true);
    if (CAsciiText::EqualsNoCase(token, "false"))
        return CVariant(false);
    CVariant text(token);
    CVariant number;
    if (token.find('.') != std::string::npos && SUCCEEDED(text.ChangeType(VT_R8, number)))
        return number;
    return text;
}

void CScriptHost::PrintFailure(HRESULT hr)
{
    m_print(HrText(hr));
}

bool CScriptHost::ResolveMember(const std::string& nameOrId, DISPID& id)
{
    if (IsInteger(nameOrId)) {
        id = static_cast<DISPID>(std::strtol(nameOrId.c_str(), nullptr, 10));
        return true;
    }
    std::vector<DISPID> ids;
    HRESULT hr = m_object->GetIDsOfNames({nameOrId}, ids);
    if (FAILED(hr)) {
        PrintFailure(hr);
        return false;
    }
    id = ids[0];
    return true;
}

void CScriptHost::Invoke(std::uint16_t flags, const std::vector<std::string>& tokens)
{
    if (!m_object) {
        m_print("no object");
        return;
    }
    DISPID id = 0;
    if (tokens.size() < 2 || !ResolveMember(tokens[1], id))
        return;
    DISPPARAMS params;
    for (size_t i = tokens.size(); i-- > 2;)
        params.rgvarg.push_back(ParseArgument(tokens[i]));
    if (flags == DISPATCH_PROPERTYPUT)
        params.rgdispidNamedArgs.push_back(DISPID_PROPERTYPUT);
    CVariant result;
    HRESULT hr = m_object->Invoke(id, flags, params, &result, nullptr);
    if (FAILED(hr)) {
        PrintFailure(hr);
        return;
    }
    m_print(flags == DISPATCH_PROPERTYPUT ? std::string("ok") : "-> " + result.ToDisplayText());
}

bool CScriptHost::Execute(const std::string& line)
{
    std::vector<std::string> tokens = Tokenize(line);
    if (tokens.empty() || tokens[0][0] == '#')
        return true;
    const std::string& command = tokens[0];
    if (command == "quit")
        return false;
    if (command == "create" && tokens.size() == 2) {
        CLSID clsid{};
        HRESULT hr = CComRuntime::CLSIDFromProgID(tokens[1], &clsid);
        if (SUCCEEDED(hr))
            hr = CComRuntime::CoCreateInstance(clsid, nullptr, IID_IDispatch, m_object.ReceiveVoid());
        SUCCEEDED(hr) ? m_print("ok") : PrintFailure(hr);
    } else if (command == "call") {
        Invoke(DISPATCH_METHOD, tokens);
    } else if (command == "get") {
        Invoke(DISPATCH_PROPERTYGET, tokens);
    } else if (command == "put") {
        Invoke(DISPATCH_PROPERTYPUT, tokens);
    } else if (command == "advise" && tokens.size() == 2 && m_object) {
        std::optional<GUID> iid = GuidFromString(tokens[1]);
        auto container = ComQuery<IConnectionPointContainer>(m_object.Get(), IID_IConnectionPointContainer);
        CComPtr<IConnectionPoint> point;
        HRESULT hr = !iid         ? E_INVALIDARG
                     : !container ? E_NOINTERFACE
                                  : container->FindConnectionPoint(*iid, point.Receive());
        if (SUCCEEDED(hr)) {
            m_sink =
                CComPtr<IUnknown>::Adopt(static_cast<IUnknown*>(static_cast<IDispatch*>(new CPrintingSink(m_print))));
            hr = point->Advise(m_sink.Get(), &m_cookie);
        }
        SUCCEEDED(hr) ? m_print("ok") : PrintFailure(hr);
    } else if (command == "site") {
        Site(tokens);
    } else if (command == "pump" && tokens.size() == 2) {
        QElapsedTimer timer;
        timer.start();
        int limit = std::atoi(tokens[1].c_str());
        while (timer.elapsed() < limit)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        m_print("ok");
    } else {
        m_print("unknown command: " + command);
    }
    return true;
}
