#include "framework/system/Path.h"

std::string CPath::Join(std::string_view base, std::string_view name)
{
    if (base.empty())
        return std::string(name);
    if (name.empty())
        return std::string(base);
    std::string result(base);
    while (result.size() > 1 && result.back() == SEPARATOR)
        result.pop_back();
    if (result != "/")
        result.push_back(SEPARATOR);
    size_t start = 0;
    while (start < name.size() && name[start] == SEPARATOR)
        ++start;
    result.append(name.substr(start));
    return result;
}

std::string CPath::LastComponent(std::string_view path)
{
    std::string trimmed = WithoutTrailingSeparator(path);
    if (trimmed == "/")
        return std::string();
    size_t slash = trimmed.rfind(SEPARATOR);
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::string CPath::Parent(std::string_view path)
{
    std::string trimmed = WithoutTrailingSeparator(path);
    size_t slash = trimmed.rfind(SEPARATOR);
    if (slash == std::string::npos)
        return std::string();
    if (slash == 0)
        return "/";
    return WithoutTrailingSeparator(trimmed.substr(0, slash));
}

std::string CPath::WithTrailingSeparator(std::string_view path)
{
    std::string result(path);
    if (result.empty() || result.back() != SEPARATOR)
        result.push_back(SEPARATOR);
    return result;
}

std::string CPath::WithoutTrailingSeparator(std::string_view path)
{
    std::string result(path);
    while (result.size() > 1 && result.back() == SEPARATOR)
        result.pop_back();
    return result;
}

std::string CPath::StripExtension(std::string_view name)
{
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::string(name);
    return std::string(name.substr(0, dot));
}

bool CPath::IsSafeFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == SEPARATOR || c == '\\' || byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}
