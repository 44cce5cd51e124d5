#include "framework/com/Variant.h"

#include "framework/com/IDispatch.h"

#include "framework/system/AsciiText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Parses a whole text as a number, locale-free; surrounding blanks allowed.
bool ParseNumber(const std::string& text, double& value)
{
    std::string_view number = CAsciiText::Trim(text);
    if (!number.empty() && number.front() == '+')
        number.remove_prefix(1);
    if (number.empty())
        return false;
    const char* end = number.data() + number.size();
    auto [rest, error] = std::from_chars(number.data(), end, value);
    return error == std::errc() && rest == end && std::isfinite(value);
}

// Rounds to the nearest integer, halves to even, as hosts convert numbers.
template <typename Integer>
HRESULT ToInteger(double value, Integer& out)
{
    double rounded = std::nearbyint(value);
    if (!std::isfinite(rounded) || rounded < static_cast<double>(std::numeric_limits<Integer>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<Integer>::max()))
        return DISP_E_OVERFLOW;
    out = static_cast<Integer>(rounded);
    return S_OK;
}

// Shortest text that reads back as the same value at the kind's precision.
std::string NumberText(double value, int digits)
{
    char text[64];
    auto [end, error] = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, digits);
    return error == std::errc() ? std::string(text, end) : std::string();
}

} // namespace

CVariant::CVariant(IDispatch* value) : m_value(DispatchValue{value})
{
    AddRefHeld();
}

CVariant::CVariant(IUnknown* value) : m_value(UnknownValue{value})
{
    AddRefHeld();
}

CVariant::CVariant(const CVariant& other) : m_value(other.m_value)
{
    AddRefHeld();
}

CVariant::CVariant(CVariant&& other) noexcept : m_value(std::exchange(other.m_value, std::monostate{})) {}

CVariant& CVariant::operator=(CVariant other) noexcept
{
    std::swap(m_value, other.m_value);
    return *this;
}

CVariant::~CVariant()
{
    ReleaseHeld();
}

void CVariant::AddRefHeld()
{
    if (IUnknown* held = Unknown())
        held->AddRef();
}

void CVariant::ReleaseHeld()
{
    if (IUnknown* held = Unknown())
        held->Release();
}

VARTYPE CVariant::Type() const
{
    static constexpr VARTYPE TYPES[] = {VT_EMPTY, VT_I2,   VT_I4,       VT_R4,     VT_R8,
                                        VT_BOOL,  VT_BSTR, VT_DISPATCH, VT_UNKNOWN};
    return TYPES[m_value.index()];
}

std::int16_t CVariant::I2() const
{
    const auto* value = std::get_if<std::int16_t>(&m_value);
    return value ? *value : 0;
}

std::int32_t CVariant::I4() const
{
    const auto* value = std::get_if<std::int32_t>(&m_value);
    return value ? *value : 0;
}

float CVariant::R4() const
{
    const auto* value = std::get_if<float>(&m_value);
    return value ? *value : 0.0f;
}

double CVariant::R8() const
{
    const auto* value = std::get_if<double>(&m_value);
    return value ? *value : 0.0;
}

bool CVariant::Bool() const
{
    const auto* value = std::get_if<BoolValue>(&m_value);
    return value ? value->Value : false;
}

const std::string& CVariant::Text() const
{
    static const std::string EMPTY_TEXT;
    const auto* value = std::get_if<std::string>(&m_value);
    return value ? *value : EMPTY_TEXT;
}

IDispatch* CVariant::Dispatch() const
{
    const auto* value = std::get_if<DispatchValue>(&m_value);
    return value ? value->Pointer : nullptr;
}

IUnknown* CVariant::Unknown() const
{
    if (const auto* value = std::get_if<UnknownValue>(&m_value))
        return value->Pointer;
    if (const auto* value = std::get_if<DispatchValue>(&m_value))
        return value->Pointer;
    return nullptr;
}

HRESULT CVariant::ChangeType(VARTYPE target, CVariant& out) const
{
    const VARTYPE source = Type();
    if (target == source || target == VT_VARIANT) {
        out = *this;
        return S_OK;
    }

    // Every numeric kind (and bool, and text holding a number) goes through
    // a double, which holds each of them exactly.
    double number = 0.0;
    bool isNumber = true;
    switch (source) {
    case VT_EMPTY:
        number = 0.0;
        break;
    case VT_I2:
        number = I2();
        break;
    case VT_I4:
        number = I4();
        break;
    case VT_R4:
        number = R4();
        break;
    case VT_R8:
        number = R8();
        break;
    case VT_BOOL:
        number = Bool() ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VT_BSTR:
        if (CAsciiText::EqualsNoCase(Text(), "true"))
            number = VARIANT_TRUE;
        else if (CAsciiText::EqualsNoCase(Text(), "false"))
            number = VARIANT_FALSE;
        else if (!ParseNumber(Text(), number))
            return DISP_E_TYPEMISMATCH;
        break;
    default:
        isNumber = false;
        break;
    }

    switch (target) {
    case VT_I2: {
        std::int16_t value = 0;
        if (!isNumber)
            return DISP_E_TYPEMISMATCH;
        HRESULT hr = ToInteger(number, value);
        if (SUCCEEDED(hr))
            out = CVariant(value);
        return hr;
    }
    case VT_I4: {
        std::int32_t value = 0;
        if (!isNumber)
            return DISP_E_TYPEMISMATCH;
        HRESULT hr = ToInteger(number, value);
        if (SUCCEEDED(hr))
            out = CVariant(value);
        return hr;
    }
    case VT_R4:
        if (!isNumber)
            return DISP_E_TYPEMISMATCH;
        if (std::fabs(number) > std::numeric_limits<float>::max())
            return DISP_E_OVERFLOW;
        out = CVariant(static_cast<float>(number));
        return S_OK;
    case VT_R8:
        if (!isNumber)
            return DISP_E_TYPEMISMATCH;
        out = CVariant(number);
        return S_OK;
    case VT_BOOL:
        if (!isNumber)
            return DISP_E_TYPEMISMATCH;
        out = CVariant(number != 0.0);
        return S_OK;
    case VT_BSTR:
        if (!isNumber)
            return DISP_E_TYPEMISMATCH;
        out = CVariant(ToDisplayText());
        return S_OK;
    case VT_UNKNOWN:
        if (source == VT_EMPTY || source == VT_DISPATCH) {
            out = CVariant(Unknown());
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    case VT_DISPATCH: {
        if (source == VT_EMPTY) {
            out = CVariant(static_cast<IDispatch*>(nullptr));
            return S_OK;
        }
        IDispatch* dispatch = nullptr;
        if (source != VT_UNKNOWN || Unknown() == nullptr ||
            FAILED(Unknown()->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
            return DISP_E_TYPEMISMATCH;
        out = CVariant(dispatch);
        dispatch->Release();
        return S_OK;
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

std::string CVariant::ToDisplayText() const
{
    switch (Type()) {
    case VT_I2:
        return std::to_string(I2());
    case VT_I4:
        return std::to_string(I4());
    case VT_R4:
        return NumberText(R4(), 7);
    case VT_R8:
        return NumberText(R8(), 15);
    case VT_BOOL:
        return Bool() ? "True" : "False";
    case VT_BSTR:
        return Text();
    case VT_DISPATCH:
        return Dispatch() ? "(dispatch)" : "(null)";
    case VT_UNKNOWN:
        return Unknown() ? "(unknown)" : "(null)";
    default:
        return std::string();
    }
}

bool operator==(const CVariant& left, const CVariant& right)
{
    return left.m_value == right.m_value;
}
