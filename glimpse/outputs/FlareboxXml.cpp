#include "glimpse/outputs/FlareboxXml.h"

#include "framework/system/TextCodec.h"

namespace {

constexpr const char* CRLF = "\r\n";

} // namespace

CFlareboxXml::~CFlareboxXml()
{
    if (m_file != nullptr)
        std::fclose(m_file);
}

bool CFlareboxXml::Open(const std::string& path, int movieScale, int width, int height)
{
    if (m_file != nullptr)
        return true;
    m_file = std::fopen(path.c_str(), "w+b");
    if (m_file == nullptr)
        return false;
    m_timeLine.clear();
    WriteLine("<?xml version=\"1.0\" encoding=\"gb2312\"?>");
    WriteLine("<course>");
    WriteLine("<Properties MovieScale=\"" + std::to_string(movieScale) + "\" numBg=\"5\" width=\"" +
              std::to_string(width) + "\" height=\"" + std::to_string(height) + "\">" +
              CTextCodec::Utf8ToAnsi("教师屏幕") + "</Properties>");
    WriteLine("<SWFFile>");
    return true;
}

void CFlareboxXml::AddSection(int number, std::int64_t totalFrames, int frameRate)
{
    if (m_file == nullptr)
        return;
    const std::string n = std::to_string(number);
    WriteLine("<SWF file=\"section" + n + ".swf\" totalframe=\"" + std::to_string(totalFrames) + "\" framerate=\"" +
              std::to_string(frameRate) + "\" >" + CTextCodec::Utf8ToAnsi("片断") + n + "</SWF>");
}

void CFlareboxXml::AddItem(std::uint32_t seconds, std::string_view text)
{
    if (m_file == nullptr)
        return;
    m_timeLine += "<item time=\"" + std::to_string(seconds) + "\">" + Escape(text) + "</item>" + CRLF;
}

void CFlareboxXml::Close()
{
    if (m_file == nullptr)
        return;
    WriteLine("</SWFFile>");
    WriteLine("<TimeLine>");
    std::fwrite(m_timeLine.data(), 1, m_timeLine.size(), m_file);
    WriteLine("</TimeLine>");
    WriteLine("</course>");
    std::fclose(m_file);
    m_file = nullptr;
    m_timeLine.clear();
}

std::string CFlareboxXml::Escape(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\n':
            escaped += "&#10;";
            break;
        case '\r':
            escaped += "&#13;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
            break;
        }
    }
    return escaped;
}

void CFlareboxXml::WriteLine(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), m_file);
    std::fwrite(CRLF, 1, 2, m_file);
}
