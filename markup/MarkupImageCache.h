#pragma once

#include <QImage>

#include <map>
#include <memory>
#include <mutex>
#include <string>

// The pictures markup trees show, loaded once per process and kept for its
// lifetime: rows are parsed again and sources swapped on every hover change,
// so a picture must not be decoded again each time. Keyed by the resolved
// path; a picture that does not load is remembered as missing.
class CMarkupImageCache
{
public:
    static CMarkupImageCache& Instance();

    // The picture for a markup source ("file://" + a Windows-style or plain
    // path); null when it does not load. The pointer stays valid for the
    // process.
    const QImage* Find(const std::string& source);

    // Forgets every picture (tests that rewrite a file between loads).
    void Clear();

private:
    std::mutex m_lock;
    std::map<std::string, std::unique_ptr<QImage>> m_images;
};
