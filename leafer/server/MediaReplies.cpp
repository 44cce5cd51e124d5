#include "leafer/server/MediaReplies.h"

#include "framework/system/TextEscape.h"

#include <optional>

namespace {

constexpr std::string_view LOCAL_OPEN = "<LocalVideo-filename>";
constexpr std::string_view LOCAL_CLOSE = "</LocalVideo-filename>";
constexpr std::string_view REMOTE_OPEN = "<RemoteVideo-filename>";
constexpr std::string_view REMOTE_CLOSE = "</RemoteVideo-filename>";
constexpr std::string_view REMOTE_EMPTY = "<RemoteVideo-filename/>";

// The block is searched as a NUL-terminated text: markers after a NUL byte
// are not seen, but the bytes after it are kept.
std::optional<std::string> RewriteBlock(std::string_view block)
{
    std::string_view text = block.substr(0, block.find('\0'));
    size_t localOpen = text.find(LOCAL_OPEN);
    size_t localClose = text.find(LOCAL_CLOSE);
    if (localOpen == std::string_view::npos || localClose == std::string_view::npos ||
        localClose < localOpen + LOCAL_OPEN.size())
        return std::nullopt;
    std::string_view local = text.substr(localOpen + LOCAL_OPEN.size(), localClose - localOpen - LOCAL_OPEN.size());
    std::string remote = std::string(REMOTE_OPEN) + std::string(local) + std::string(REMOTE_CLOSE);

    size_t remoteOpen = text.find(REMOTE_OPEN);
    size_t remoteClose = text.find(REMOTE_CLOSE);
    if (remoteOpen != std::string_view::npos && remoteClose != std::string_view::npos &&
        remoteClose >= remoteOpen + REMOTE_OPEN.size()) {
        std::string rewritten(block.substr(0, remoteOpen));
        rewritten += remote;
        rewritten += block.substr(remoteClose + REMOTE_CLOSE.size());
        return rewritten;
    }
    size_t remoteEmpty = text.find(REMOTE_EMPTY);
    if (remoteEmpty == std::string_view::npos)
        return std::nullopt;
    std::string rewritten(block.substr(0, remoteEmpty));
    rewritten += remote;
    rewritten += block.substr(remoteEmpty + REMOTE_EMPTY.size());
    return rewritten;
}

} // namespace

std::string CMediaReplies::AsxDocument(std::string_view localPath)
{
    return "<ASX version=\"3.0\">\r\n<ENTRY>\r\n<REF HREF=\"" + XmlEscape(localPath) + "\"/>\r\n</ENTRY>\r\n</ASX>";
}

std::string CMediaReplies::RealAudioDocument(std::string_view localPath)
{
    // A metafile is read line by line: control bytes in a name must not
    // start a second line.
    std::string document = "File://";
    for (char c : localPath) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            static constexpr char HEX[] = "0123456789ABCDEF";
            document += '%';
            document += HEX[byte >> 4];
            document += HEX[byte & 0x0F];
            continue;
        }
        document += c == '\\' ? '/' : c;
    }
    return document;
}

std::string CMediaReplies::RewriteMediaXml(std::string_view content)
{
    std::string output;
    output.reserve(content.size() + 256);
    bool rewritten = false;
    for (size_t offset = 0; offset < content.size(); offset += MEDIA_XML_BLOCK_BYTES) {
        std::string_view block = content.substr(offset, MEDIA_XML_BLOCK_BYTES);
        if (!rewritten) {
            if (std::optional<std::string> changed = RewriteBlock(block)) {
                output += *changed;
                rewritten = true;
                continue;
            }
        }
        output += block;
    }
    return output;
}

bool CMediaReplies::IsMediaXmlUrl(std::string_view path)
{
    return path.find("media.xml") != std::string_view::npos;
}

std::string CMediaReplies::XmlEscape(std::string_view text)
{
    return CTextEscape::Markup(text);
}
