#pragma once

#include "framework/com/IDispatch.h"

#include <functional>
#include <string>
#include <vector>

// One member of a component's dispatch interface, as its type description
// lists it.
struct DispMember
{
    enum class Kind
    {
        Method,
        PropertyGet,
        PropertyPut
    };
    using Handler = std::function<HRESULT(std::vector<CVariant>& args, CVariant& result)>;

    DISPID Id = 0;
    std::string Name;
    Kind MemberKind = Kind::Method;
    VARTYPE ResultType = VT_EMPTY; // VT_EMPTY: returns nothing
    std::vector<VARTYPE> ParamTypes;
    Handler Call;
};

// The dispatch interface of a component written as a table: names, member
// numbers, parameter types and handlers. Invoke checks the argument count,
// coerces every argument to its declared type and calls the handler with the
// arguments in declaration order. A component forwards its IDispatch methods
// here.
class CDispatchTable
{
public:
    void AddMethod(DISPID id, std::string name, VARTYPE resultType, std::vector<VARTYPE> paramTypes,
                   DispMember::Handler call);

    // A property; a property without setter answers puts with
    // CTL_E_SETNOTSUPPORTED.
    void AddProperty(DISPID id, std::string name, VARTYPE type, std::function<CVariant()> getter,
                     std::function<HRESULT(const CVariant& value)> setter = {});

    HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) const;
    HRESULT Invoke(DISPID id, std::uint16_t flags, DISPPARAMS& params, CVariant* result, UINT* argError) const;

    const std::vector<DispMember>& Members() const { return m_members; }
    const DispMember* Find(DISPID id, DispMember::Kind kind) const;

private:
    std::vector<DispMember> m_members;
};
