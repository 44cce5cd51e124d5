#include "media/PresentationXml.h"

#include "media/IScreenThumbnailer.h"

#include "framework/system/AtomicFile.h"
#include "framework/system/Path.h"
#include "framework/system/TimeText.h"

#include <glog/logging.h>

#include <cstdio>
#include <sstream>

namespace {

// The presentation as a recording starts: the chapter's properties and one
// entry for the start of the recording. Values filled in later are empty.
constexpr const char* PRESENTATION_TEMPLATE = R"(<presentation>
<properties>
<publisher/>
<publisherURL/>
<title/>
<creationdate/>
<totaltime/>
<audio>off</audio>
<navigationonclick>true</navigationonclick>
<animations>true</animations>
<transitions>true</transitions>
<video><![CDATA[Data/video.mp4]]></video>
<screen><![CDATA[Data/screen.mp4]]></screen>
<caption>false</caption>
<captionfile><![CDATA[Data/tavroCaption.xml]]></captionfile>
<captionlanguage>chs</captionlanguage>
<templatecolor>Silver</templatecolor>
<layout>E-Learning Standard</layout>
<presenterphoto><![CDATA[Data/photo.jpg]]></presenterphoto>
<presentertitle><![CDATA[]]></presentertitle>
<presentername><![CDATA[]]></presentername>
<presentercompany><![CDATA[]]></presentercompany>
<presenteremail><![CDATA[]]></presenteremail>
<presentationtitle/>
<powerpointfile>01.ppt</powerpointfile>
<presentationdescription><![CDATA[]]></presentationdescription>
<presentationkeywords/>
<audioquality>Medium</audioquality>
<imagequality>9</imagequality>
<showslidenotesinoutput>True</showslidenotesinoutput>
<usenarrations>True</usenarrations>
<drawfromfirstslide>true</drawfromfirstslide>
</properties>
<slides>
<slide id="1">
<transition/>
<type>ppt</type>
<hidden>false</hidden>
<width>1366</width>
<height>768</height>
<fileurl/>
<slideimage height="150" width="200">Images/screen_1.jpg</slideimage>
<title><![CDATA[]]></title>
<notes><![CDATA[1]]></notes>
<slidetext/>
<scormid><![CDATA[]]></scormid>
<waitforuser>false</waitforuser>
<totalframes/>
<time>00:00:00</time>
</slide>
</slides>
</presentation>
)";

constexpr const char* FIRST_ENTRY_TITLE = "教师屏幕";

void AppendText(pugi::xml_node parent, const char* name, const std::string& text)
{
    pugi::xml_node child = parent.append_child(name);
    if (!text.empty())
        child.append_child(pugi::node_pcdata).set_value(text.c_str());
}

void AppendCdata(pugi::xml_node parent, const char* name, const std::string& text)
{
    parent.append_child(name).append_child(pugi::node_cdata).set_value(text.c_str());
}

void AppendEmpty(pugi::xml_node parent, const char* name)
{
    parent.append_child(name);
}

// Sets the first CDATA section inside element, adding one when it has none.
void SetCdata(pugi::xml_node element, const std::string& text)
{
    if (!element)
        return;
    for (pugi::xml_node child : element.children()) {
        if (child.type() == pugi::node_cdata) {
            child.set_value(text.c_str());
            return;
        }
    }
    element.append_child(pugi::node_cdata).set_value(text.c_str());
}

void AppendValueAt(pugi::xml_document& doc, const char* xpath, pugi::xml_node_type type, const std::string& text)
{
    pugi::xml_node element = doc.select_node(xpath).node();
    if (!element)
        return;
    element.append_child(type).set_value(text.c_str());
}

} // namespace

int CPresentationXml::InitXml(std::time_t creationTime, const std::string& publisher, const std::string& publisherUrl,
                              const std::string& slideIdBase)
{
    LOG(INFO) << "CScreenRecorder::InitXml";
    m_doc.reset();
    pugi::xml_parse_result parsed = m_doc.load_string(PRESENTATION_TEMPLATE);
    if (!parsed) {
        LOG(ERROR) << "Init XML Failed";
        return -1;
    }
    pugi::xml_node declaration = m_doc.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";

    AppendValueAt(m_doc, "/presentation/properties/creationdate", pugi::node_pcdata, TimeString(creationTime));
    AppendValueAt(m_doc, "/presentation/properties/publisher", pugi::node_pcdata, publisher);
    if (!publisherUrl.empty())
        AppendValueAt(m_doc, "/presentation/properties/publisherURL", pugi::node_pcdata, publisherUrl);

    pugi::xml_node first = m_doc.select_node("/presentation/slides/slide[@id='1']").node();
    SetCdata(first.child("title"), FIRST_ENTRY_TITLE);
    SetCdata(first.child("scormid"), slideIdBase + "_1");
    return Save() ? 1 : 0;
}

int CPresentationXml::AddPresentationSlides(const SlideEntry& entry, std::int64_t recordedSeconds,
                                            const std::string& slideIdBase, const std::string& imageDir,
                                            IScreenThumbnailer& thumbnailer)
{
    LOG(INFO) << "CScreenRecorder::AddPresentationSlides";
    pugi::xml_node slides = m_doc.select_node("/presentation/slides").node();
    if (!slides) {
        LOG(ERROR) << "Invalid format in tavroPresentation.xml.";
        return ADD_FAILED;
    }
    if (entry.origin == SlideEntry::FOREGROUND_WINDOW && recordedSeconds < MIN_ENTRY_SECONDS) {
        LOG(INFO) << "The window entry at " << recordedSeconds << " s is part of the start; not entered.";
        return ADD_TOO_EARLY;
    }

    const int number = static_cast<int>(std::distance(slides.begin(), slides.end())) + 1;
    const std::string numberText = std::to_string(number);
    pugi::xml_node slide = slides.append_child("slide");
    slide.append_attribute("id") = numberText.c_str();
    AppendEmpty(slide, "transition");
    AppendText(slide, "type", "ppt");
    AppendText(slide, "hidden", "false");
    AppendText(slide, "width", "1366");
    AppendText(slide, "height", "768");
    AppendEmpty(slide, "fileurl");

    std::string picture = entry.thumb;
    if (picture.empty() && !imageDir.empty()) {
        const std::string fileName = "screen_" + numberText + ".jpg";
        thumbnailer.CaptureScreenThumb(CPath::Join(imageDir, fileName));
        picture = "Images/" + fileName;
    }
    pugi::xml_node image = slide.append_child("slideimage");
    if (!picture.empty()) {
        image.append_child(pugi::node_pcdata).set_value(picture.c_str());
        image.append_attribute("height") = "150";
        image.append_attribute("width") = "200";
    }

    AppendCdata(slide, "title", StripXmlIllegalCharacters(entry.title));
    AppendCdata(slide, "notes", "1");
    AppendEmpty(slide, "slidetext");
    AppendCdata(slide, "scormid", slideIdBase + "_" + numberText);
    AppendText(slide, "waitforuser", "false");
    AppendEmpty(slide, "totalframes");
    AppendText(slide, "time", SecondsToHms(recordedSeconds));

    if (!Save()) {
        LOG(ERROR) << "Save tavroPresentation.xml failed.";
        return ADD_FAILED;
    }
    return ADD_OK;
}

void CPresentationXml::WriteTotals(const std::string& title, std::int64_t recordedSeconds)
{
    const std::string cleanTitle = StripXmlIllegalCharacters(title);
    AppendValueAt(m_doc, "/presentation/properties/title", pugi::node_cdata, cleanTitle);
    AppendValueAt(m_doc, "/presentation/properties/presentationtitle", pugi::node_cdata, cleanTitle);
    AppendValueAt(m_doc, "/presentation/properties/totaltime", pugi::node_pcdata, SecondsToHms(recordedSeconds));
    if (!Save())
        LOG(WARNING) << "Save tavroPresentation.xml failed.";
}

bool CPresentationXml::Load()
{
    m_doc.reset();
    return !m_path.empty() && m_doc.load_file(m_path.c_str(), pugi::parse_default | pugi::parse_declaration);
}

bool CPresentationXml::HasTotals() const
{
    const pugi::xml_node total = m_doc.select_node("/presentation/properties/totaltime").node();
    return total && total.text().as_string()[0] != '\0';
}

bool CPresentationXml::Save() const
{
    if (m_path.empty())
        return false;
    std::ostringstream bytes;
    m_doc.save(bytes, "\t", pugi::format_default, pugi::encoding_utf8);
    return CAtomicFile::Save(m_path, bytes.str());
}

std::string CPresentationXml::SecondsToHms(std::int64_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds % 3600 / 60), static_cast<long long>(seconds % 60));
    return text;
}

std::string CPresentationXml::StripXmlIllegalCharacters(const std::string& text)
{
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
            continue;
        clean.push_back(c);
    }
    return clean;
}
