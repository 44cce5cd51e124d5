#pragma once

#include <rtl/ustring.hxx>

#include <string>

// UTF-8 texts of the add-in interfaces to and from the office's UTF-16 ones.
inline std::string Utf8Of(const rtl::OUString& text)
{
    const rtl::OString utf8 = rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8);
    return std::string(utf8.getStr(), static_cast<std::size_t>(utf8.getLength()));
}

inline rtl::OUString UnoStringOf(const std::string& text)
{
    return rtl::OUString(text.data(), static_cast<sal_Int32>(text.size()), RTL_TEXTENCODING_UTF8);
}
