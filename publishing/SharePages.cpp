#include "publishing/SharePages.h"

#include "publishing/UrlText.h"

#include "framework/system/AsciiText.h"

std::string CSharePages::ShareTitle(const std::string& courseName, const std::string& publishUrl)
{
    return "我使用铭学录制了课程《" + courseName + "》，欢迎大家围观。观看网址：" + publishUrl +
           " (铭学-最专业的课件制作工具)";
}

std::string CSharePages::QqShareUrl(const std::string& pageUrl, const std::string& courseName,
                                    const std::string& publishUrl)
{
    if (pageUrl.empty())
        return {};
    return pageUrl + "?url=" + UrlPercentEncodeUtf8(publishUrl) +
           "&showcount=0&desc=&summary=&title=" + UrlPercentEncodeUtf8(ShareTitle(courseName, publishUrl)) +
           "&site=jiathis&pics=";
}

std::string CSharePages::WeiboShareUrl(const std::string& pageUrl, const std::string& courseName,
                                       const std::string& publishUrl)
{
    if (pageUrl.empty())
        return {};
    return pageUrl + "?title=" + UrlPercentEncodeUtf8(ShareTitle(courseName, publishUrl));
}

bool CSharePages::IsWebAddress(const std::string& address)
{
    const std::string lower = CAsciiText::ToLower(address);
    for (const char* scheme : {"http://", "https://"}) {
        const std::string prefix = scheme;
        if (lower.rfind(prefix, 0) == 0)
            return lower.size() > prefix.size() && lower[prefix.size()] != '/';
    }
    return false;
}
