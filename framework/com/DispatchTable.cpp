#include "framework/com/DispatchTable.h"

#include "framework/system/AsciiText.h"

#include <algorithm>

void CDispatchTable::AddMethod(DISPID id, std::string name, VARTYPE resultType, std::vector<VARTYPE> paramTypes,
                               DispMember::Handler call)
{
    m_members.push_back(
        DispMember{id, std::move(name), DispMember::Kind::Method, resultType, std::move(paramTypes), std::move(call)});
}

void CDispatchTable::AddProperty(DISPID id, std::string name, VARTYPE type, std::function<CVariant()> getter,
                                 std::function<HRESULT(const CVariant& value)> setter)
{
    m_members.push_back(DispMember{id,
                                   name,
                                   DispMember::Kind::PropertyGet,
                                   type,
                                   {},
                                   [getter = std::move(getter)](std::vector<CVariant>&, CVariant& result) {
                                       result = getter();
                                       return S_OK;
                                   }});
    DispMember::Handler put;
    if (setter) {
        put = [setter = std::move(setter)](std::vector<CVariant>& args, CVariant&) { return setter(args[0]); };
    } else {
        put = [](std::vector<CVariant>&, CVariant&) { return CTL_E_SETNOTSUPPORTED; };
    }
    m_members.push_back(
        DispMember{id, std::move(name), DispMember::Kind::PropertyPut, VT_EMPTY, {type}, std::move(put)});
}

const DispMember* CDispatchTable::Find(DISPID id, DispMember::Kind kind) const
{
    auto it = std::find_if(m_members.begin(), m_members.end(),
                           [&](const DispMember& member) { return member.Id == id && member.MemberKind == kind; });
    return it == m_members.end() ? nullptr : &*it;
}

HRESULT CDispatchTable::GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) const
{
    HRESULT hr = S_OK;
    ids.clear();
    for (const std::string& name : names) {
        auto it = std::find_if(m_members.begin(), m_members.end(),
                               [&](const DispMember& member) { return CAsciiText::EqualsNoCase(member.Name, name); });
        ids.push_back(it == m_members.end() ? DISPID_UNKNOWN : it->Id);
        if (it == m_members.end())
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT CDispatchTable::Invoke(DISPID id, std::uint16_t flags, DISPPARAMS& params, CVariant* result,
                               UINT* argError) const
{
    const DispMember* member = nullptr;
    if (flags & DISPATCH_PROPERTYPUT) {
        member = Find(id, DispMember::Kind::PropertyPut);
        if (member != nullptr &&
            (params.rgdispidNamedArgs.size() != 1 || params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
            return DISP_E_PARAMNOTFOUND;
    } else {
        if (flags & DISPATCH_METHOD)
            member = Find(id, DispMember::Kind::Method);
        if (member == nullptr && (flags & DISPATCH_PROPERTYGET))
            member = Find(id, DispMember::Kind::PropertyGet);
        if (member != nullptr && !params.rgdispidNamedArgs.empty())
            return DISP_E_NONAMEDARGS;
    }
    if (member == nullptr)
        return DISP_E_MEMBERNOTFOUND;

    const size_t count = member->ParamTypes.size();
    if (params.rgvarg.size() != count)
        return DISP_E_BADPARAMCOUNT;

    // rgvarg holds the last argument first.
    std::vector<CVariant> args(count);
    for (size_t i = 0; i < count; ++i) {
        size_t slot = count - 1 - i;
        HRESULT hr = params.rgvarg[slot].ChangeType(member->ParamTypes[i], args[i]);
        if (FAILED(hr)) {
            if (argError != nullptr)
                *argError = static_cast<UINT>(slot);
            return hr;
        }
    }

    CVariant value;
    HRESULT hr = member->Call(args, value);
    if (SUCCEEDED(hr) && result != nullptr && member->ResultType != VT_EMPTY) {
        HRESULT converted = value.ChangeType(member->ResultType, *result);
        if (FAILED(converted))
            return converted;
    }
    return hr;
}
