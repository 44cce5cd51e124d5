#include "leafer/server/FileHandler.h"

#include "leafer/server/ByteRange.h"
#include "leafer/server/CourseSite.h"
#include "leafer/server/FileDescriptor.h"
#include "leafer/server/HttpDate.h"
#include "leafer/server/MediaReplies.h"
#include "leafer/server/MimeTable.h"
#include "leafer/server/UrlMapper.h"
#include "leafer/server/WebReply.h"
#include "leafer/server/WebRequest.h"
#include "leafer/server/WebServer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <optional>

namespace {

constexpr const char* TEXT_INVALID_URL = "Invalid URL";
constexpr const char* TEXT_CANNOT_OPEN = "Cannot open URL";
constexpr const char* TEXT_CANNOT_STAT = "Cannot stat page for URL";

bool IsRegularFile(const CFileDescriptor& file)
{
    struct stat info
    {
    };
    return file.IsValid() && fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode);
}

// A folder is answered with a redirect to its own index page, never with a
// listing of its files.
bool RedirectToFolderIndex(const CWebRequest& request, CWebReply& reply, const CCourseSite& site,
                           const CWebServer& server, const CUrlMapper::CMapping& folder)
{
    for (const char* name : {"index.htm", "index.html"}) {
        std::string relative = folder.m_relativePath.empty() ? name : folder.m_relativePath + "/" + name;
        CUrlMapper::CMapping index =
            CUrlMapper::Map(site.m_root, "/" + CUrlMapper::PercentEncodePath(relative), site.RootFolder());
        if (index.m_status == CUrlMapper::EStatus::FOUND && IsRegularFile(index.m_file)) {
            server.Redirect(request, reply, relative);
            return true;
        }
    }
    CWebServer::Error(reply, 404, TEXT_CANNOT_OPEN);
    return true;
}

std::optional<std::string> ReadWhole(int fd, int64_t size)
{
    std::string content(static_cast<size_t>(size), '\0');
    size_t done = 0;
    while (done < content.size()) {
        ssize_t got = pread(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    content.resize(done);
    return content;
}

void SendAsxRedirect(CWebReply& reply, const std::string& localPath)
{
    reply.AddHeader("Content-Type", "video/x-ms-asx");
    reply.SetTextBody(CMediaReplies::AsxDocument(localPath));
}

void SendRealAudioRedirect(CWebReply& reply, const std::string& localPath)
{
    reply.AddHeader("Content-Type", "audio/x-pn-realaudio");
    reply.SetTextBody(CMediaReplies::RealAudioDocument(localPath));
}

// Media files are answered with a document that makes the player open the
// local file itself.
void SendMediaRedirect(const CWebRequest& request, CWebReply& reply, const std::string& localPath)
{
    if (request.m_extension == ".wmv")
        SendAsxRedirect(reply, localPath);
    else
        SendRealAudioRedirect(reply, localPath);
}

bool SendRewrittenMediaXml(CWebReply& reply, int fd, int64_t size)
{
    if (size > CFileHandler::MAX_MEDIA_XML_BYTES) {
        CWebServer::Error(reply, 500, "media.xml is too large");
        return false;
    }
    std::optional<std::string> content = ReadWhole(fd, size);
    if (!content) {
        CWebServer::Error(reply, 400, TEXT_CANNOT_STAT);
        return false;
    }
    reply.AddHeader("Content-Type", "text/xml");
    reply.SetTextBody(CMediaReplies::RewriteMediaXml(*content));
    return true;
}

// The file's size, type and time, and the part of it the request gets.
bool StatPageWithRange(const CWebRequest& request, int fd, struct stat& info, std::optional<CByteRange>& range)
{
    if (fstat(fd, &info) != 0)
        return false;
    range = CByteRange::Resolve(request, info.st_size, CHttpDate::Format(info.st_mtime));
    return true;
}

void SendFile(const CWebRequest& request, CWebReply& reply, CFileDescriptor file, const struct stat& info,
              const CByteRange& range)
{
    reply.AddHeader("Last-Modified", CHttpDate::Format(info.st_mtime));
    reply.AddHeader("Accept-Ranges", "bytes");
    if (range.IsPartial()) {
        reply.m_status = 206;
        reply.AddHeader("Content-Range", "bytes " + std::to_string(range.Start()) + "-" + std::to_string(range.Last()) +
                                             "/" + std::to_string(info.st_size));
    }
    reply.AddHeader("Content-Type", CMimeTable::ContentTypeFor(request.m_extension));
    reply.SetFileBody(std::move(file), range.Start(), range.Count());
}

} // namespace

bool CFileHandler::DefaultFileHandler(const CWebRequest& request, CWebReply& reply, const CCourseSite& site,
                                      const CWebServer& server)
{
    // The mapping opens the file it checked (the code-page fallback already
    // took part in it).
    CUrlMapper::CMapping mapping = CUrlMapper::Map(site.m_root, request.m_rawPath, site.RootFolder());
    if (mapping.m_status == CUrlMapper::EStatus::INVALID) {
        CWebServer::Error(reply, 500, TEXT_INVALID_URL);
        return true;
    }
    if (mapping.m_status == CUrlMapper::EStatus::NOT_FOUND) {
        CWebServer::Error(reply, 404, TEXT_CANNOT_OPEN);
        return true;
    }

    CFileDescriptor file = std::move(mapping.m_file);
    if (!file.IsValid()) {
        CWebServer::Error(reply, 404, TEXT_CANNOT_OPEN);
        return true;
    }
    struct stat info
    {
    };
    std::optional<CByteRange> range;
    if (!StatPageWithRange(request, file.Get(), info, range)) {
        CWebServer::Error(reply, 400, TEXT_CANNOT_STAT);
        return true;
    }
    if (S_ISDIR(info.st_mode))
        return RedirectToFolderIndex(request, reply, site, server, mapping);
    if (!S_ISREG(info.st_mode)) {
        CWebServer::Error(reply, 404, TEXT_CANNOT_OPEN);
        return true;
    }

    reply.m_status = 200;
    reply.AddHeader("Server", CWebServer::SERVER_NAME);
    if (request.HasFlag(CWebRequest::FLAG_ASP)) {
        // Script pages are not run, only sent, and never cached or kept alive.
        reply.AddHeader("Pragma", "no-cache");
        reply.AddHeader("Cache-Control", "no-cache");
        reply.AddHeader("Connection", "close");
        reply.AddHeader("Content-Type", CMimeTable::ContentTypeFor(request.m_extension));
        reply.SetFileBody(std::move(file), 0, info.st_size);
        return true;
    }
    if (request.HasFlag(CWebRequest::FLAG_MEDIA)) {
        SendMediaRedirect(request, reply, mapping.m_localPath);
        return true;
    }
    if (CMediaReplies::IsMediaXmlUrl(mapping.m_relativePath)) {
        SendRewrittenMediaXml(reply, file.Get(), info.st_size);
        return true;
    }
    SendFile(request, reply, std::move(file), info, *range);
    return true;
}
