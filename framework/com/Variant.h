#pragma once

#include "framework/com/ComTypes.h"

#include <cstdint>
#include <string>
#include <variant>

class IDispatch;
class IUnknown;

// A value of a dispatch call: empty, 16- or 32-bit integer, float, double,
// boolean, text (UTF-8) or an interface (holding one reference). ChangeType
// coerces between kinds the way hosts expect (range-checked integers,
// numbers from text, booleans as -1 and 0).
class CVariant
{
public:
    CVariant() = default;
    CVariant(std::int16_t value) : m_value(value) {}
    CVariant(std::int32_t value) : m_value(value) {}
    CVariant(float value) : m_value(value) {}
    CVariant(double value) : m_value(value) {}
    CVariant(bool value) : m_value(BoolValue{value}) {}
    CVariant(std::string value) : m_value(std::move(value)) {}
    CVariant(const char* value) : m_value(std::string(value)) {}
    CVariant(IDispatch* value);
    CVariant(IUnknown* value);
    CVariant(const CVariant& other);
    CVariant(CVariant&& other) noexcept;
    CVariant& operator=(CVariant other) noexcept;
    ~CVariant();

    VARTYPE Type() const;
    bool IsEmpty() const { return Type() == VT_EMPTY; }

    // The stored value when the variant holds that kind; otherwise the kind's
    // zero. Use ChangeType to convert.
    std::int16_t I2() const;
    std::int32_t I4() const;
    float R4() const;
    double R8() const;
    bool Bool() const;
    const std::string& Text() const;
    IDispatch* Dispatch() const; // no reference added
    IUnknown* Unknown() const;   // no reference added

    // Converts to target: S_OK, DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW.
    // VT_VARIANT as target copies the value as it is.
    HRESULT ChangeType(VARTYPE target, CVariant& out) const;

    // A short text for logs and script hosts: "5", "1.5", "True", the text.
    std::string ToDisplayText() const;

    friend bool operator==(const CVariant& left, const CVariant& right);

private:
    struct BoolValue
    {
        bool Value;
        friend bool operator==(BoolValue, BoolValue) = default;
    };
    struct DispatchValue
    {
        IDispatch* Pointer;
        friend bool operator==(DispatchValue, DispatchValue) = default;
    };
    struct UnknownValue
    {
        IUnknown* Pointer;
        friend bool operator==(UnknownValue, UnknownValue) = default;
    };

    void AddRefHeld();
    void ReleaseHeld();

    std::variant<std::monostate, std::int16_t, std::int32_t, float, double, BoolValue, std::string, DispatchValue,
                 UnknownValue>
        m_value;
};
