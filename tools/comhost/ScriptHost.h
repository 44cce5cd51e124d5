#pragma once

#include "framework/com/ComPtr.h"
#include "framework/com/IDispatch.h"

#include <functional>
#include <string>
#include <vector>

// A host for one component, driven by text commands (one a line):
//   create <ProgID|{CLSID}>          create the component
//   call <name|dispid> [args...]     call a method; prints "-> <result>"
//   get <name|dispid>                read a property; prints "-> <value>"
//   put <name|dispid> <value>        set a property
//   advise <{event interface IID}>   connect a sink; its events print as
//                                    "event <dispid>(<args>)"
//   pump <ms>                        run the event loop for a while
// Failures print "hr=0x<code>". Arguments: integers become I4, numbers with a
// point R8, true/false BOOL, anything else (or "quoted text") BSTR.
class CScriptHost
{
public:
    explicit CScriptHost(std::function<void(const std::string&)> print);
    ~CScriptHost();

    // Runs one command line; false for "quit".
    bool Execute(const std::string& line);

    static std::vector<std::string> Tokenize(const std::string& line);
    static CVariant ParseArgument(const std::string& token);

private:
    bool ResolveMember(const std::string& nameOrId, DISPID& id);
    void Invoke(std::uint16_t flags, const std::vector<std::string>& tokens);
    void PrintFailure(HRESULT hr);

    std::function<void(const std::string&)> m_print;
    CComPtr<IDispatch> m_object;
    CComPtr<IUnknown> m_sink;
    DWORD m_cookie = 0;
};
