#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The small documents the course server answers instead of a media file or
// next to it: an ASX playlist for Windows Media files, a RealAudio metafile
// for RealMedia files (both make the player open the local file directly),
// and "media.xml" with its remote video name replaced by the local one.
class CMediaReplies
{
public:
    static constexpr size_t MEDIA_XML_BLOCK_BYTES = 1024;

    // "<ASX ...><REF HREF="<path>"/>..." with the path XML-escaped.
    static std::string AsxDocument(std::string_view localPath);

    // "File://" + the absolute local path ("File:///courses/c1/a.rm").
    static std::string RealAudioDocument(std::string_view localPath);

    // Rewrites the first 1024-byte block of content that holds the local
    // video pair and a remote video pair or empty remote element, so that the
    // remote element carries the local name. Markers split across blocks are
    // not found; every other byte passes unchanged.
    static std::string RewriteMediaXml(std::string_view content);

    static bool IsMediaXmlUrl(std::string_view path);

    static std::string XmlEscape(std::string_view text);
};
