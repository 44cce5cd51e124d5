#pragma once

#include "media/SlideEntry.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the recorder does with the presentation add-in's slide-show messages
// (slideshow/SlideMessage.h) while a recording runs: a show's begin
// copies the presentation into the chapter, a slide's picture message adds
// an entry with the slide's title and a copy of its picture, a show's end
// lets foreground changes add entries again. Messages outside a recording
// (m_bRecording 0: idle, paused, stopped) are dropped, except during the
// countdown: the show's begin and the slide last shown are held and handled
// when the recording starts, so the slide on the screen at the start gets
// its entry although the add-in reported it before.
//
// Every file name taken from a message is checked before use: a slide
// number of one to five digits, a presentation ending in one of
// SlideMessage::PRESENTATION_ENDINGS. Files are opened without following
// symbolic links and copied without replacing an existing file.
class CSlideMessageHandler
{
public:
    static constexpr std::size_t MAX_SLIDE_DIGITS = 5;

    struct Context
    {
        int& recording;           // the main dialog's m_bRecording
        int& presentationRunning; // the main dialog's m_bPresentationRunning
        // The chapter folder being recorded into.
        std::function<std::string()> chapterFolder;
        // The add-in's private picture folder (…/tavroppt), empty when none.
        std::string pictureFolder;
        // The local time "%H%M%S" naming the presentation's copy.
        std::function<std::string()> timeText;
        // Hands one entry (title still raw) to the recording.
        std::function<void(const std::string& title, const std::string& thumb)> sendSlide;
        // Whether the countdown before a recording runs (none: never).
        std::function<bool()> countingDown;
    };

    explicit CSlideMessageHandler(Context context);

    // One message text (UTF-8, as SlideMessage::DecodePayload gives it).
    void Receive(const std::string& text);
    // The recording has started: the messages held during the countdown
    // are handled now, the show's begin first.
    void OnRecordingStarted();
    // The countdown ended without a recording, or a new one begins.
    void ForgetHeld();

    // The fields of text between separators, empty fields kept; count is
    // their number. Without a separator: count 1 and nothing.
    static std::optional<std::vector<std::string>> SplitString(const std::string& text, const std::string& separator,
                                                               int& count);
    static bool IsSlideNumber(const std::string& field);
    // Copies a regular file (not reached through a link; owned by this user
    // when ownOnly) to a new file; false when the source is unfit, the
    // destination exists or the copy failed (no partial file is left).
    static bool CopyWithoutReplacing(const std::string& source, const std::string& destination, bool ownOnly);

private:
    void Hold(const std::string& text);
    void OnShowBegin(const std::string& body);
    void OnSlideThumb(const std::string& body);

    Context m_context;
    // Held during the countdown: the last show begin and the last slide.
    std::string m_heldShowBegin;
    std::string m_heldSlide;
};
