#pragma once

#include "framework/com/ComPtr.h"
#include "framework/com/IDispatch.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CComControlHost;
class CWnd;

// A host for one component, driven by text commands (one a line):
//   create <ProgID|{CLSID}>          create the component
//   call <name|dispid> [args...]     call a method; prints "-> <result>"
//   get <name|dispid>                read a property; prints "-> <value>"
//   put <name|dispid> <value>        set a property
//   advise <{event interface IID}>   connect a sink; its events print as
//                                    "event <dispid>(<args>)"
//   pump <ms>                        run the event loop for a while
//   site <w> <h> [hidden]            activate the control in place at
//                                    (0, 0, w, h) of a top-level window of
//                                    that size, shown or hidden; "no gui"
//                                    when the host runs without windows
// Failures print "hr=0x<code>". Arguments: integers become I4, numbers with a
// point R8, true/false BOOL, anything else (or "quoted text") BSTR.
class CScriptHost
{
public:
    // With gui the program runs the window layer's application, and "site"
    // can host a control in a window.
    explicit CScriptHost(std::function<void(const std::string&)> print, bool gui = false);
    ~CScriptHost();

    // Runs one command line; false for "quit".
    bool Execute(const std::string& line);

    static std::vector<std::string> Tokenize(const std::string& line);
    static CVariant ParseArgument(const std::string& token);

private:
    bool ResolveMember(const std::string& nameOrId, DISPID& id);
    void Invoke(std::uint16_t flags, const std::vector<std::string>& tokens);
    void PrintFailure(HRESULT hr);
    void Site(const std::vector<std::string>& tokens);

    std::function<void(const std::string&)> m_print;
    const bool m_gui;
    // The window a sited control lives in, and its site; both go before the
    // object is released.
    std::unique_ptr<CWnd> m_frame;
    std::unique_ptr<CComControlHost> m_site;
    CComPtr<IDispatch> m_object;
    CComPtr<IUnknown> m_sink;
    DWORD m_cookie = 0;
};
