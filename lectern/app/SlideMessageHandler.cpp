#include "lectern/app/SlideMessageHandler.h"

#include "slideshow/SlideMessage.h"

#include "framework/system/UniqueFd.h"

#include <glog/logging.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CSlideMessageHandler::CSlideMessageHandler(Context context) : m_context(std::move(context)) {}

std::optional<std::vector<std::string>> CSlideMessageHandler::SplitString(const std::string& text,
                                                                          const std::string& separator, int& count)
{
    // UTF-8 cannot match a separator in the middle of a character.
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t found = text.find(separator); found != std::string::npos; found = text.find(separator, start)) {
        fields.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    if (fields.empty()) {
        count = 1;
        return std::nullopt;
    }
    fields.push_back(text.substr(start));
    count = static_cast<int>(fields.size());
    return fields;
}

bool CSlideMessageHandler::IsSlideNumber(const std::string& field)
{
    if (field.empty() || field.size() > MAX_SLIDE_DIGITS)
        return false;
    for (char c : field) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

bool CSlideMessageHandler::CopyWithoutReplacing(const std::string& source, const std::string& destination, bool ownOnly)
{
    CUniqueFd in(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!in.IsValid())
        return false;
    struct stat info
    {
    };
    if (::fstat(in.Get(), &info) != 0 || !S_ISREG(info.st_mode) || (ownOnly && info.st_uid != ::geteuid()))
        return false;
    CUniqueFd out(::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!out.IsValid())
        return false;
    char buffer[64 * 1024];
    while (true) {
        const ssize_t got = ::read(in.Get(), buffer, sizeof buffer);
        if (got == 0)
            return true;
        bool failed = got < 0 && errno != EINTR;
        for (ssize_t done = 0; !failed && got > 0 && done < got;) {
            const ssize_t put = ::write(out.Get(), buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            failed = put <= 0;
            done += put > 0 ? put : 0;
        }
        if (failed) {
            ::unlink(destination.c_str());
            return false;
        }
    }
}

void CSlideMessageHandler::Receive(const std::string& text)
{
    LOG(INFO) << "CLecternDlg::ReceivePPTMessage";
    if (m_context.recording == 0) {
        if (m_context.countingDown && m_context.countingDown())
            Hold(text);
        return;
    }
    if (text.size() < 2 || text[0] != '&')
        return;
    const char code = text[1];
    const std::string body = text.substr(2);
    int count = 0;
    switch (code) {
    case SlideMessage::PPT_SLIDE_CHANGED:
        SplitString(body, SlideMessage::FIELD_SEPARATOR, count);
        break;
    case SlideMessage::PPT_SHOW_BEGIN:
        m_context.presentationRunning = 1;
        OnShowBegin(body);
        break;
    case SlideMessage::PPT_SLIDE_THUMB:
        OnSlideThumb(body);
        break;
    case SlideMessage::PPT_SHOW_END:
        m_context.presentationRunning = 0;
        break;
    default:
        break;
    }
}

void CSlideMessageHandler::Hold(const std::string& text)
{
    if (text.size() < 2 || text[0] != '&')
        return;
    switch (text[1]) {
    case SlideMessage::PPT_SHOW_BEGIN:
        m_heldShowBegin = text;
        m_heldSlide.clear();
        break;
    case SlideMessage::PPT_SLIDE_THUMB:
        m_heldSlide = text;
        break;
    case SlideMessage::PPT_SHOW_END:
        ForgetHeld();
        break;
    default:
        break;
    }
}

void CSlideMessageHandler::OnRecordingStarted()
{
    const std::string showBegin = std::move(m_heldShowBegin);
    const std::string slide = std::move(m_heldSlide);
    ForgetHeld();
    if (m_context.recording == 0)
        return;
    if (!showBegin.empty()) {
        LOG(INFO) << "The slide show began during the countdown.";
        Receive(showBegin);
    }
    if (!slide.empty()) {
        LOG(INFO) << "A slide was shown during the countdown.";
        Receive(slide);
    }
}

void CSlideMessageHandler::ForgetHeld()
{
    m_heldShowBegin.clear();
    m_heldSlide.clear();
}

void CSlideMessageHandler::OnShowBegin(const std::string& body)
{
    int count = 0;
    const std::optional<std::vector<std::string>> fields = SplitString(body, SlideMessage::FIELD_SEPARATOR, count);
    if (!fields || count < 2)
        return;
    LOG(INFO) << "PowerPoint Version: " << (*fields)[0];
    const std::string& presentation = (*fields)[1];
    if (!SlideMessage::HasPresentationEnding(presentation)) {
        LOG(WARNING) << "Not a presentation, not copied: " << presentation;
        return;
    }
    const std::string copy = m_context.chapterFolder() + "/Flarebox/" + m_context.timeText() + ".ppt";
    if (!CopyWithoutReplacing(presentation, copy, false))
        LOG(WARNING) << "The presentation was not copied to " << copy;
}

void CSlideMessageHandler::OnSlideThumb(const std::string& body)
{
    int count = 0;
    const std::optional<std::vector<std::string>> fields = SplitString(body, SlideMessage::FIELD_SEPARATOR, count);
    if (!fields || count < 2)
        return;
    const std::string& number = (*fields)[0];
    std::string thumb;
    if (IsSlideNumber(number) && !m_context.pictureFolder.empty()) {
        const std::string source = m_context.pictureFolder + "/" + number + ".jpg";
        const std::string name = "slide_" + number + ".jpg";
        const std::string destination = m_context.chapterFolder() + "/Flarebox/Images/" + name;
        struct stat info
        {
        };
        // A second show of the slide keeps the first picture.
        if (::lstat(source.c_str(), &info) == 0) {
            CopyWithoutReplacing(source, destination, true);
            if (::lstat(destination.c_str(), &info) == 0 && S_ISREG(info.st_mode))
                thumb = "Images/" + name;
        }
    }
    m_context.sendSlide((*fields)[1], thumb);
}
