#include "trimmer/model/XML.h"

#include "trimmer/model/SlideTime.h"

#include "framework/system/AtomicFile.h"
#include "framework/system/Path.h"

#include <glog/logging.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>

namespace {

const char* const SLIDES_PATH = "presentation/slides";

int IdValue(const std::string& id)
{
    std::string digits = (!id.empty() && id[0] == '0') ? id.substr(1) : id;
    return std::atoi(digits.c_str());
}

bool IsRenamed(const std::string& id)
{
    return id.size() >= 2 && id[0] == '0';
}

std::string FileNamePart(const std::string& path)
{
    std::string folder;
    std::string name;
    SplitPathName(path, folder, name);
    return name;
}

bool IsTextLike(pugi::xml_node node)
{
    switch (node.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi:
    case pugi::node_doctype:
        return true;
    default:
        return false;
    }
}

void SetFirstTextNode(pugi::xml_node element, const std::string& text)
{
    pugi::xml_node first = element.first_child();
    if (element && first && IsTextLike(first))
        first.set_value(text.c_str());
}

// The working state of one save: the change lists and the scormid counter
// live here, so every save starts afresh.
class CSavePass
{
public:
    CSavePass(std::vector<SlideRecord> slides, size_t loadedCount)
        : m_slides(std::move(slides)), m_loadedCount(loadedCount)
    {
    }

    void Sort() { std::stable_sort(m_slides.begin(), m_slides.end(), CompareSlideRecords); }

    void CutPass(const std::vector<CutRange>& cuts)
    {
        if (m_slides.empty())
            return;
        size_t cursor = 0;
        size_t k = 0;
        std::int64_t cutMs = 0;
        while (k < cuts.size()) {
            const std::int64_t start = cuts[k].start;
            const std::int64_t end = cuts[k].End();
            cutMs += cuts[k].length * 1000;
            std::optional<SlideRecord> lastDeleted;
            bool passed = false;
            while (cursor < m_slides.size()) {
                SlideRecord& slide = m_slides[cursor];
                std::int64_t t = TimeTextToSeconds(slide.time);
                if (start <= t && t <= end) {
                    m_deletedNumbers.push_back(IdValue(slide.id));
                    if (slide.id == "0")
                        slide.id = "-1";
                    lastDeleted = slide;
                    m_changed = true;
                    ++cursor;
                    continue;
                }
                if (t < start) {
                    ++cursor;
                    continue;
                }
                if (!passed) {
                    if (lastDeleted && !lastDeleted->time.empty())
                        AddShiftedSlide(lastDeleted->title, SecondsToTimeText(end), cutMs);
                    ++k;
                    passed = true;
                }
                if (k < cuts.size() && cuts[k].start <= t)
                    break; // the next cut takes this slide
                MarkSlideMoved(m_slides[cursor], cutMs);
                ++cursor;
            }
            if (!passed)
                ++k;
        }
        std::erase_if(m_slides, [](const SlideRecord& slide) { return slide.id == "-1"; });
    }

    // False when the ids cannot be matched to slide numbers.
    bool NumberingPass()
    {
        if (m_slides.empty())
            return true;
        if (m_slides.size() < m_loadedCount)
            m_changed = true;
        int expected = 1;
        for (size_t i = 0; i < m_slides.size();) {
            const SlideRecord& slide = m_slides[i];
            bool renamed = IsRenamed(slide.id);
            if (renamed)
                m_changed = true;
            int n = std::atoi(slide.id.c_str());
            if (n == 0 || n == -2) {
                m_changed = true;
                ++i;
                continue;
            }
            if (n == expected) {
                if (renamed)
                    m_textUpdates.push_back(slide);
                ++i;
                ++expected;
                continue;
            }
            m_deletedNumbers.push_back(expected);
            m_changed = true;
            if (expected - n > 1000)
                return false;
            ++expected;
        }
        return true;
    }

    bool Changed() const { return m_changed; }
    std::vector<SlideRecord>& Slides() { return m_slides; }
    const std::vector<int>& DeletedNumbers() const { return m_deletedNumbers; }
    const std::vector<SlideRecord>& TextUpdates() const { return m_textUpdates; }

private:
    void MarkSlideMoved(SlideRecord& slide, std::int64_t cutMs)
    {
        std::int64_t ms = TimeTextToSeconds(slide.time) * 1000;
        if (ms < cutMs)
            return;
        if (slide.id == "0")
            slide.time = MsToTimeText(ms - cutMs);
        else
            m_textUpdates.push_back(MakeSlideRecord("x" + slide.id, slide.title, MsToTimeText(ms - cutMs)));
        m_changed = true;
    }

    void AddShiftedSlide(const std::string& title, const std::string& time, std::int64_t cutMs)
    {
        std::int64_t ms = TimeTextToSeconds(time) * 1000;
        if (ms < cutMs)
            return;
        m_slides.push_back(MakeSlideRecord("-2", title, MsToTimeText(ms - cutMs)));
        m_changed = true;
    }

    std::vector<SlideRecord> m_slides;
    size_t m_loadedCount;
    std::vector<int> m_deletedNumbers;
    std::vector<SlideRecord> m_textUpdates;
    bool m_changed = false;
};

pugi::xml_node AppendTextChild(pugi::xml_node parent, const char* name, const std::string& text)
{
    pugi::xml_node child = parent.append_child(name);
    if (!text.empty())
        child.append_child(pugi::node_pcdata).set_value(text.c_str());
    return child;
}

void AppendCdataChild(pugi::xml_node parent, const char* name, const std::string& text)
{
    parent.append_child(name).append_child(pugi::node_cdata).set_value(text.c_str());
}

void FillNewSlide(pugi::xml_node slide, const SlideRecord& record)
{
    AppendTextChild(slide, "transition", "ppEffectNone,1");
    AppendTextChild(slide, "type", "ppt");
    AppendTextChild(slide, "hidden", "false");
    AppendTextChild(slide, "level", "1");
    AppendTextChild(slide, "width", "720");
    AppendTextChild(slide, "height", "540");
    AppendTextChild(slide, "fileurl", "");
    pugi::xml_node image = slide.append_child("slideimage");
    image.append_attribute("height") = "150";
    image.append_attribute("width") = "200";
    AppendCdataChild(slide, "title", record.title);
    AppendCdataChild(slide, "notes", "");
    AppendCdataChild(slide, "slidetext", record.title);
    AppendCdataChild(slide, "scormid", "TODO");
    AppendTextChild(slide, "waitforuser", "false");
    AppendTextChild(slide, "totalframes", "");
    AppendTextChild(slide, "time", record.time);
}

// Applies a save pass to a copy of the document.
class CDocumentRewrite
{
public:
    CDocumentRewrite(pugi::xml_document& document, const std::vector<size_t>& elementOrdinals) : m_document(document)
    {
        m_slidesNode = document.first_element_by_path(SLIDES_PATH);
        std::vector<pugi::xml_node> elements;
        for (pugi::xml_node slide : m_slidesNode.children("slide"))
            elements.push_back(slide);
        for (size_t ordinal : elementOrdinals)
            m_byNumber.push_back(ordinal < elements.size() ? elements[ordinal] : pugi::xml_node());
    }

    void Apply(CSavePass& pass, const std::string& idPrefix)
    {
        pass.Sort();
        for (int number : pass.DeletedNumbers())
            Delete(number);
        std::map<int, std::string> newTimes;
        for (const SlideRecord& update : pass.TextUpdates()) {
            if (!update.id.empty() && update.id[0] == 'x') {
                int number = std::atoi(update.id.c_str() + 1);
                SetFirstTextNode(Element(number).child("time"), update.time);
                newTimes[number] = update.time;
            } else if (!update.id.empty() && update.id[0] == '0') {
                SetFirstTextNode(Element(IdValue(update.id)).child("title"), update.title);
            }
        }
        InsertNewSlides(pass.Slides(), newTimes);
        Renumber(pass.Slides().size(), idPrefix);
    }

private:
    pugi::xml_node Element(int number) const
    {
        if (number < 1 || static_cast<size_t>(number) > m_byNumber.size())
            return pugi::xml_node();
        return m_byNumber[static_cast<size_t>(number) - 1];
    }

    void Delete(int number)
    {
        pugi::xml_node element = Element(number);
        if (!element || element.parent() != m_slidesNode)
            return;
        m_slidesNode.remove_child(element);
        m_byNumber[static_cast<size_t>(number) - 1] = pugi::xml_node();
    }

    // New and re-added slides become elements placed among the existing ones
    // in the order of the slide list sorted on the updated times.
    void InsertNewSlides(const std::vector<SlideRecord>& slides, const std::map<int, std::string>& newTimes)
    {
        struct Placed
        {
            SlideRecord Record;
            pugi::xml_node Element; // empty for a slide still to insert
        };
        std::vector<Placed> order;
        bool anyNew = false;
        for (const SlideRecord& slide : slides) {
            if (slide.id == "0" || slide.id == "-2") {
                order.push_back(Placed{slide, pugi::xml_node()});
                anyNew = true;
                continue;
            }
            pugi::xml_node element = Element(IdValue(slide.id));
            if (!element)
                continue; // deleted
            SlideRecord updated = slide;
            if (auto found = newTimes.find(IdValue(slide.id)); found != newTimes.end())
                updated.time = found->second;
            order.push_back(Placed{updated, element});
        }
        if (!anyNew)
            return;
        std::stable_sort(order.begin(), order.end(), [](const Placed& left, const Placed& right) {
            return CompareSlideRecords(left.Record, right.Record);
        });

        if (!m_slidesNode) {
            pugi::xml_node presentation = m_document.child("presentation");
            if (!presentation)
                presentation = m_document.append_child("presentation");
            m_slidesNode = presentation.append_child("slides");
        }
        for (size_t i = 0; i < order.size(); ++i) {
            if (order[i].Element)
                continue;
            pugi::xml_node next;
            for (size_t j = i + 1; j < order.size() && !next; ++j)
                next = order[j].Element;
            pugi::xml_node previous;
            for (size_t j = i; j-- > 0 && !previous;)
                previous = order[j].Element;
            pugi::xml_node slide;
            if (next)
                slide = m_slidesNode.insert_child_before("slide", next);
            else if (previous)
                slide = m_slidesNode.insert_child_after("slide", previous);
            else
                slide = m_slidesNode.append_child("slide");
            slide.append_attribute("id") = "0";
            FillNewSlide(slide, order[i].Record);
            order[i].Element = slide;
        }
    }

    void Renumber(size_t listSize, const std::string& idPrefix)
    {
        size_t i = 1;
        int counter = 1;
        for (pugi::xml_node slide = m_slidesNode.child("slide"); slide;) {
            pugi::xml_node following = slide.next_sibling("slide");
            if (i > listSize) {
                m_slidesNode.remove_child(slide);
            } else {
                pugi::xml_attribute id = slide.attribute("id");
                if (!id)
                    id = slide.append_attribute("id");
                id.set_value(std::to_string(i).c_str());
                SetFirstTextNode(slide.child("scormid"), idPrefix + "_1_" + std::to_string(counter++));
            }
            ++i;
            slide = following;
        }
    }

    pugi::xml_document& m_document;
    pugi::xml_node m_slidesNode;
    std::vector<pugi::xml_node> m_byNumber;
};

} // namespace

bool CompareSlideRecords(const SlideRecord& left, const SlideRecord& right)
{
    std::int64_t leftSeconds = TimeTextToSeconds(left.time);
    std::int64_t rightSeconds = TimeTextToSeconds(right.time);
    if (leftSeconds != rightSeconds)
        return leftSeconds < rightSeconds;
    return IdValue(left.id) < IdValue(right.id);
}

pugi::xml_node FindChildByNumber(const pugi::xml_document& document, int n)
{
    const std::string wanted = std::to_string(n);
    return document.find_node([&wanted](pugi::xml_node node) {
        return node.type() == pugi::node_element && wanted == node.attribute("id").value() && node.attribute("id");
    });
}

bool XML::LoadFile(const std::string& folder)
{
    dataFolder = folder;
    pugi::xml_parse_result parsed =
        m_document.load_file(FilePath().c_str(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
    return static_cast<bool>(parsed);
}

bool XML::LoadText(const std::string& text)
{
    pugi::xml_parse_result parsed = m_document.load_buffer(
        text.data(), text.size(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
    return static_cast<bool>(parsed);
}

int XML::LoadSlideList()
{
    struct Loaded
    {
        SlideRecord Record;
        size_t Ordinal;
    };
    std::vector<Loaded> loaded;
    size_t ordinal = 0;
    for (pugi::xml_node slide : m_document.first_element_by_path(SLIDES_PATH).children("slide")) {
        loaded.push_back(Loaded{MakeSlideRecord(slide.attribute("id").value(), slide.child("title").text().get(),
                                                slide.child("time").text().get()),
                                ordinal++});
    }
    std::stable_sort(loaded.begin(), loaded.end(), [](const Loaded& left, const Loaded& right) {
        return CompareSlideRecords(left.Record, right.Record);
    });

    slides.clear();
    m_elementOrdinals.clear();
    for (size_t i = 0; i < loaded.size(); ++i) {
        loaded[i].Record.id = std::to_string(i + 1);
        slides.push_back(loaded[i].Record);
        m_elementOrdinals.push_back(loaded[i].Ordinal);
    }
    loadedCount = slides.size();
    return 1;
}

std::string XML::GetScreenFile() const
{
    return FileNamePart(m_document.first_element_by_path("presentation/properties/screen").text().get());
}

std::string XML::GetVideoFile() const
{
    return FileNamePart(m_document.first_element_by_path("presentation/properties/video").text().get());
}

std::string XML::GetPresentationTitle() const
{
    return m_document.first_element_by_path("presentation/properties/presentationtitle").text().get();
}

XML::SaveResult XML::Save() const
{
    LOG(INFO) << "XML::Save";
    CSavePass pass(slides, loadedCount);
    pass.Sort();
    pass.CutPass(NormaliseCuts(cuts));
    if (!pass.NumberingPass()) {
        LOG(ERROR) << "XML::FindOutOperNode: slide numbers do not match the document";
        return SaveResult{SaveResult::Outcome::Failed, std::string(), SAVE_FAILED_TEXT};
    }
    if (!pass.Changed())
        return SaveResult{};

    pugi::xml_document copy;
    copy.reset(m_document);
    CDocumentRewrite(copy, m_elementOrdinals).Apply(pass, idPrefix);
    std::ostringstream out;
    copy.save(out, "\t", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
    return SaveResult{SaveResult::Outcome::Changed, out.str(), std::string()};
}

std::string XML::WithTotalTime(const std::string& documentText, std::int64_t lengthMs) const
{
    pugi::xml_document document;
    if (documentText.empty()) {
        document.reset(m_document);
    } else if (!document.load_string(documentText.c_str(), pugi::parse_default | pugi::parse_declaration)) {
        return documentText;
    }
    pugi::xml_node totalTime = document.first_element_by_path("presentation/properties/totaltime");
    const std::string text = MsToTimeText(lengthMs);
    if (!totalTime || text == totalTime.text().get())
        return documentText;
    LOG(INFO) << "XML::WithTotalTime " << text;
    totalTime.text().set(text.c_str());
    std::ostringstream out;
    document.save(out, "\t", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

std::string XML::FilePath() const
{
    return CPath::Join(dataFolder, FILE_NAME);
}

bool XML::SaveXmlFile(const std::string& documentText) const
{
    LOG(INFO) << "XML::SaveXmlFile";
    return CAtomicFile::Save(FilePath(), documentText);
}

std::string XML::WriteTemporaryXmlFile(const std::string& documentText) const
{
    return CAtomicFile::WriteTemporary(FilePath(), documentText);
}

bool XML::CommitXmlFile(const std::string& temporaryPath) const
{
    return CAtomicFile::Commit(temporaryPath, FilePath());
}
