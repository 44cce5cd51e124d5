#pragma once

#include "trimmer/model/CutRange.h"
#include "trimmer/model/SlideRecord.h"

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <vector>

// The clip editor's model of one chapter's presentation file
// (tavroPresentation.xml): the parsed document and the slide list that the
// slide list window edits. Save turns the slide edits and the cuts into the
// rewritten document without touching the loaded one; writing is separate.
class XML
{
public:
    static constexpr const char* FILE_NAME = "tavroPresentation.xml";
    static constexpr const char* SAVE_FAILED_TEXT = "裁剪失败";

    struct SaveResult
    {
        enum class Outcome
        {
            Unchanged,
            Changed,
            Failed
        };
        Outcome Result = Outcome::Unchanged;
        std::string DocumentText; // the new file when Changed
        std::string ErrorText;    // "裁剪失败" when Failed
    };

    // Parses dataFolder/tavroPresentation.xml (declaration kept). False when
    // it cannot be read or parsed.
    bool LoadFile(const std::string& dataFolder);
    bool LoadText(const std::string& text);

    // Builds the slide list in time order, numbered "1".."n". Returns 1.
    int LoadSlideList();

    std::string GetScreenFile() const;
    std::string GetVideoFile() const;
    std::string GetPresentationTitle() const;

    // The rewritten document for the current slide list and cuts (cuts are
    // normalised first). Pure: the loaded document and the slide list stay as
    // they are, and the scormid numbers start at 1 in every call.
    SaveResult Save() const;

    // The text to write once the recordings are lengthMs long: documentText
    // (the loaded document when it is empty) with
    // presentation/properties/totaltime set to the length as "HH:MM:SS"
    // (whole seconds rounded half up, hours not limited). documentText
    // itself when the document has no totaltime element or it already holds
    // that length (so empty when nothing needs writing).
    std::string WithTotalTime(const std::string& documentText, std::int64_t lengthMs) const;

    // Writes the document text atomically to dataFolder/tavroPresentation.xml.
    // The two halves let a caller write early and replace last.
    bool SaveXmlFile(const std::string& documentText) const;
    std::string WriteTemporaryXmlFile(const std::string& documentText) const;
    bool CommitXmlFile(const std::string& temporaryPath) const;

    std::string FilePath() const;

    // Edited directly by the editor's windows.
    std::vector<SlideRecord> slides;
    std::vector<CutRange> cuts;
    std::string dataFolder;
    std::string idPrefix = "001";
    size_t loadedCount = 0;

private:
    pugi::xml_document m_document;
    // For slide number n (1-based), the position of its element among the
    // slide elements of presentation/slides at load.
    std::vector<size_t> m_elementOrdinals;
};

// The first element of the document, depth first, whose "id" attribute is n.
pugi::xml_node FindChildByNumber(const pugi::xml_document& document, int n);

// The order of the slide list: by time, then by id (one leading "0" dropped).
bool CompareSlideRecords(const SlideRecord& left, const SlideRecord& right);
