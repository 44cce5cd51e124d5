#pragma once

#include "media/SlideEntry.h"

#include <pugixml.hpp>

#include <cstdint>
#include <ctime>
#include <string>

class IScreenThumbnailer;

// The chapter's presentation XML (tavroPresentation.xml): built from a fixed
// template when a recording starts, one slide entry appended per accepted
// entry, totals written at the end. The document stays in memory and the
// whole file is replaced atomically after every change, so a crash never
// leaves a half-written list of entries.
class CPresentationXml
{
public:
    // Foreground-window entries are refused during the first seconds of
    // recording time: the start itself changes the active window (the main
    // window goes down), which is no change of the teacher's. A slide of the
    // slide show is taken at any time, from 00:00:00 on.
    static constexpr std::int64_t MIN_ENTRY_SECONDS = 2;

    enum AddResult
    {
        ADD_OK = 0,
        ADD_FAILED = 3,
        ADD_TOO_EARLY = 4
    };

    void SetPath(const std::string& path) { m_path = path; }
    const std::string& Path() const { return m_path; }

    // Replaces the document by the template with the creation date, the
    // publisher and the first entry (slide id base + "_1") filled in and
    // saves it. 1 saved, 0 built but not saved, -1 the template did not parse.
    int InitXml(std::time_t creationTime, const std::string& publisher, const std::string& publisherUrl,
                const std::string& slideIdBase);

    // Appends one entry at recordedSeconds of recording time. Without a
    // thumb, a screen picture "screen_<n>.jpg" is taken into imageDir when
    // that is set. 0 appended and saved; 3 no slides element or the save
    // failed (the entry stays for the next save); 4 a foreground-window entry
    // before MIN_ENTRY_SECONDS.
    int AddPresentationSlides(const SlideEntry& entry, std::int64_t recordedSeconds, const std::string& slideIdBase,
                              const std::string& imageDir, IScreenThumbnailer& thumbnailer);

    // Writes title, presentation title and total time where those elements
    // exist, then saves; a failed save is only logged.
    void WriteTotals(const std::string& title, std::int64_t recordedSeconds);

    // Replaces the document by the file at Path(), to finish the
    // presentation of a recording a crash ended. false when it does not parse.
    bool Load();
    // Whether WriteTotals has written a total time.
    bool HasTotals() const;

    bool Save() const;
    const pugi::xml_document& Document() const { return m_doc; }

    // "%02d:%02d:%02d"; the hours take more digits past 99.
    static std::string SecondsToHms(std::int64_t seconds);
    // Removes the control characters that XML 1.0 cannot hold (all below
    // U+0020 except tab, line feed and carriage return).
    static std::string StripXmlIllegalCharacters(const std::string& text);

private:
    pugi::xml_document m_doc;
    std::string m_path;
};
