#include "lectern/core/PackageWriter.h"

#include "lectern/core/CourseLibraryFile.h"
#include "lectern/core/PresentationSlides.h"

#include "framework/system/AsciiText.h"
#include "framework/system/AtomicFile.h"
#include "framework/system/FileOperation.h"
#include "framework/system/Path.h"
#include "framework/system/TextCodec.h"
#include "framework/system/TextEscape.h"

#include <glog/logging.h>
#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The three heads of index.htm: the builds carry the phone redirect scripts,
// the rewrites after a rename or delete do not.
enum class PageVariant
{
    SingleBuild,
    MultiBuild,
    Rewrite
};

struct SlideEntry
{
    std::string Seconds; // whole seconds from the start, decimal
    std::string Title;
    std::string ScormId;
};

struct ChapterEntry
{
    std::string FolderName; // "001"
    std::string Title;
    std::vector<SlideEntry> Slides;
};

struct ChapterLink
{
    std::string FolderName;
    std::string Title;
};

constexpr const char* SCRIPTS =
    "<script type=\"text/javascript\" src=\"model/global.js\"></script>"
    "<script language=\"JavaScript\">if(!IsPC()){document.location.href = \"../\"+GetCoursePath(1) + "
    "\"/001/Flarebox/Slides/index.html\";}</script>";

constexpr const char* BODY_START =
    "</head><body><div class=wrap><div class=top></div><div class=mulu><h1 class=coursetitle>";
constexpr const char* PAGE_END = "<div style=clear:both></div></div></div></div></body></html>";

constexpr const char* MULTI_PAGE_TITLE = "课程目录";

std::string StyleSheet(PageVariant variant)
{
    std::string style =
        ".wrap{width:1200px; margin:0 auto; padding:0px 0 15px 0; background:#fff;}"
        "body{margin:0; padding:0; font-family:微软雅黑; text-align:center; background:#eef3fa;}"
        ".top{background:url(model/images/t.jpg); height:39px; line-height:39px;}"
        ".mulu{width:1170px; margin:0 auto; background:#f6f6f6; border:1px solid #dddddd; "
        "-webkit-border-radius:3px; -moz-border-radius:3px; margin-top:15px;}"
        ".coursetitle{height:143px; line-height:120px; font-size:36px; color:#4b4b4b; text-align:center; "
        "font-weight:normal;background-image: url(model/images/m_07.png);background-repeat: "
        "no-repeat;background-position: bottom center;}"
        ".mulucont{}"
        ".mululist{text-decoration:none; color:#4b4b4b; font-size:22px; text-align:center; float:left; "
        "width:100%; height:72px; line-height:72px; background-image:url(model/images/m_07.png);"
        "background-repeat:no-repeat; background-position:bottom center; position:relative;}"
        ".mululist:hover{color:#148cda; background-color:#d2e5f1}";
    // The rewrites have always written this last rule with one more blank.
    style +=
        variant == PageVariant::Rewrite
            ? ".mululist span{width:10px; height:10px; background:url(model/images/m_03.png) no-repeat; position:absolute; "
              "top:35px;left:90px;}"
            : ".mululist span{width:10px; height:10px;background:url(model/images/m_03.png) no-repeat; position:absolute; "
              "top:35px;left:90px;}";
    return style;
}

// Names are typed by the teacher and the page is published, so the text
// pieces are escaped. Names without these characters come out unchanged.
std::string EscapeHtml(std::string_view text)
{
    return CTextEscape::Markup(text, CTextEscape::EQuotes::DoubleOnly);
}

// The whole catalogue page as UTF-8; it is stored as GB18030 bytes.
std::string PageText(PageVariant variant, const std::string& courseName, const std::vector<ChapterLink>& links)
{
    std::string page = "<html><head><meta charset=gb2312><title>";
    page += variant == PageVariant::MultiBuild ? std::string(MULTI_PAGE_TITLE) : EscapeHtml(courseName);
    page += "</title><style>" + StyleSheet(variant) + "</style>";
    if (variant != PageVariant::Rewrite)
        page += SCRIPTS;
    page += BODY_START;
    page += EscapeHtml(courseName);
    page += "</h1><div class=mulucont>";
    for (const ChapterLink& link : links) {
        page += "<a class=mululist href=" + link.FolderName + "/Flarebox/index.html><span></span>" +
                EscapeHtml(link.Title) + "</a>";
    }
    page += PAGE_END;
    return page;
}

bool IsCourseFolder(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

bool SavePage(const std::string& courseFolder, const std::string& pageText)
{
    return CAtomicFile::Save(CPath::Join(courseFolder, CPackageWriter::PAGE_FILE), CTextCodec::Utf8ToAnsi(pageText));
}

bool SaveDocument(const pugi::xml_document& document, const std::string& path)
{
    std::ostringstream text;
    document.save(text, "\t", pugi::format_default, pugi::encoding_utf8);
    return CAtomicFile::Save(path, text.str());
}

// The decimal value of the leading digits of a time part; anything else
// counts 0. Large values saturate instead of overflowing.
std::int64_t TimePartValue(std::string_view part)
{
    constexpr std::int64_t LIMIT = 1'000'000'000'000LL;
    std::int64_t value = 0;
    for (char c : CAsciiText::Trim(part, " \t")) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > LIMIT)
            return LIMIT;
    }
    return value;
}

// "HH:MM:SS" to whole seconds. The parts are split at the colons, so hours
// past 99 ("100:00:00") read right; a missing part counts 0.
std::string SlideSeconds(std::string_view time)
{
    std::int64_t parts[3] = {0, 0, 0};
    for (int index = 0; index < 3; ++index) {
        std::size_t colon = time.find(':');
        parts[index] = TimePartValue(time.substr(0, colon));
        if (colon == std::string_view::npos)
            break;
        time.remove_prefix(colon + 1);
    }
    return std::to_string(parts[0] * 3600 + parts[1] * 60 + parts[2]);
}

std::string ChildText(pugi::xml_node node, const char* name)
{
    return node.child(name).text().as_string();
}

// Reads one chapter's presentation. A file that does not parse still makes a
// chapter, without slides; a missing or empty title gives the folder name.
ChapterEntry ReadChapter(const std::string& folderName, const std::string& presentationFile)
{
    ChapterEntry chapter{folderName, "", {}};
    pugi::xml_document presentation;
    if (presentation.load_file(presentationFile.c_str(), pugi::parse_default, pugi::encoding_utf8)) {
        chapter.Title = presentation.select_node("/presentation/properties/title").node().text().as_string();
        for (const pugi::xpath_node& slide : SelectSlideNodes(presentation)) {
            chapter.Slides.push_back(SlideEntry{SlideSeconds(ChildText(slide.node(), "time")),
                                                ChildText(slide.node(), "title"), ChildText(slide.node(), "scormid")});
        }
    } else {
        LOG(WARNING) << "Presentation does not parse: " << presentationFile;
    }
    if (chapter.Title.empty())
        chapter.Title = folderName;
    return chapter;
}

// The chapters of a course: all-digit sub-folders (never "model" or a
// "001_backup") that hold a presentation, in numeric order.
std::vector<ChapterEntry> CollectChapters(const std::string& courseFolder)
{
    std::vector<FolderEntry> folders;
    CFileOperation().ListFolderEntries(courseFolder, folders, false, true, false);
    SortFolderEntries(folders);

    std::vector<ChapterEntry> chapters;
    for (const FolderEntry& folder : folders) {
        std::string name = CPath::LastComponent(folder.Path);
        if (name.empty() || !IsNumericString(name))
            continue;
        std::string presentationFile = CPath::Join(folder.Path, CCourseLibraryFile::PRESENTATION_FILE);
        std::error_code error;
        if (!fs::exists(presentationFile, error))
            continue;
        chapters.push_back(ReadChapter(name, presentationFile));
    }
    return chapters;
}

pugi::xml_node AppendTextElement(pugi::xml_node parent, const char* name, const std::string& text)
{
    pugi::xml_node element = parent.append_child(name);
    element.text().set(text.c_str());
    return element;
}

void AddDeclaration(pugi::xml_document& document)
{
    pugi::xml_node declaration = document.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
}

void AppendResource(pugi::xml_node resources, const std::string& identifier, const std::string& href)
{
    pugi::xml_node resource = resources.append_child("resource");
    resource.append_attribute("identifier") = identifier.c_str();
    resource.append_attribute("type") = "webcontent";
    resource.append_attribute("adlcp:scormtype") = "sco";
    resource.append_attribute("href") = href.c_str();
    resource.append_child("file").append_attribute("href") = href.c_str();
}

// A text made fit for an XML identifier (xs:ID, an NCName) after a prefix
// that starts with a letter: every byte but ASCII letters, digits, "_", "-"
// and "." becomes "_". A scormid comes from the presentation file as it is.
std::string IdentifierText(std::string_view text)
{
    std::string safe(text);
    for (char& c : safe) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                          c == '-' || c == '.';
        if (!keep)
            c = '_';
    }
    return safe;
}

// base, or base + "_2", "_3", ... when an earlier element of the manifest
// holds it already: the editor numbers the slides of every chapter from the
// same scormid base, so two chapters can bring the same one.
std::string ClaimIdentifier(std::set<std::string>& taken, const std::string& base)
{
    std::string identifier = base;
    for (int suffix = 2; !taken.insert(identifier).second; ++suffix)
        identifier = base + "_" + std::to_string(suffix);
    return identifier;
}

pugi::xml_node AppendItem(pugi::xml_node parent, const std::string& identifier, const std::string& identifierRef,
                          const std::string& title)
{
    pugi::xml_node item = parent.append_child("item");
    item.append_attribute("identifier") = identifier.c_str();
    item.append_attribute("identifierref") = identifierRef.c_str();
    item.append_attribute("isvisible") = "true";
    AppendTextElement(item, "title", title);
    return item;
}

// The manifest document up to its chapter items; organization and resources
// are handed back for filling.
void StartManifest(pugi::xml_document& document, pugi::xml_node& organization, pugi::xml_node& resources)
{
    AddDeclaration(document);
    pugi::xml_node manifest = document.append_child("manifest");
    manifest.append_attribute("identifier") = "SingleCourseManifest";
    manifest.append_attribute("version") = "1.1";
    manifest.append_attribute("xmlns") = "http://www.imsproject.org/xsd/imscp_rootv1p1p2";
    manifest.append_attribute("xmlns:adlcp") = "http://www.adlnet.org/xsd/adlcp_rootv1p2";
    manifest.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    manifest.append_attribute("xsi:schemaLocation") =
        "http://www.imsproject.org/xsd/imscp_rootv1p1p2 imscp_rootv1p1p2.xsd "
        "http://www.imsglobal.org/xsd/imsmd_rootv1p2p1 imsmd_rootv1p2p1.xsd "
        "http://www.adlnet.org/xsd/adlcp_rootv1p2 adlcp_rootv1p2.xsd";
    pugi::xml_node organizations = manifest.append_child("organizations");
    organizations.append_attribute("default") = "TOC0";
    organization = organizations.append_child("organization");
    organization.append_attribute("identifier") = "TOC0";
    resources = manifest.append_child("resources");
}

void FinishManifest(pugi::xml_node organization)
{
    pugi::xml_node metadata = organization.append_child("metadata");
    AppendTextElement(metadata, "schema", "ADL SCORM");
    AppendTextElement(metadata, "schemaversion", "1.2");
    AppendTextElement(metadata, "adlcp:location", "Course01.xml");
}

void BuildPackage(PageVariant variant, const char* entryLine, const std::string& courseName,
                  const std::string& courseFolder)
{
    LOG(INFO) << entryLine;
    if (!IsCourseFolder(courseFolder)) {
        // RecordStop builds both course styles; the one never used has no folder.
        LOG(INFO) << "No course folder, package not written: \"" << courseFolder << "\"";
        return;
    }
    std::vector<ChapterEntry> chapters = CollectChapters(courseFolder);

    pugi::xml_document manifestDocument;
    pugi::xml_node organization;
    pugi::xml_node resources;
    StartManifest(manifestDocument, organization, resources);

    pugi::xml_document navigateDocument;
    AddDeclaration(navigateDocument);
    pugi::xml_node navigates = navigateDocument.append_child("navigates");

    std::vector<ChapterLink> links;
    // Every identifier of the manifest, so none is written twice.
    std::set<std::string> identifiers{"SingleCourseManifest", "TOC0"};
    for (std::size_t index = 0; index < chapters.size(); ++index) {
        const ChapterEntry& chapter = chapters[index];
        std::string itemId = MakeScormItemId(static_cast<int>(index));
        identifiers.insert(itemId);
        identifiers.insert("R1_" + itemId);

        pugi::xml_node navigate = navigates.append_child("navigate");
        AppendTextElement(navigate, "href", chapter.FolderName);
        AppendTextElement(navigate, "description", chapter.Title);
        AppendTextElement(navigate, "scoid", itemId);

        links.push_back(ChapterLink{chapter.FolderName, chapter.Title});

        std::string chapterHref = chapter.FolderName + "/Flarebox/index.html";
        pugi::xml_node chapterItem = AppendItem(organization, itemId, "R1_" + itemId, chapter.Title);
        AppendResource(resources, "R1_" + itemId, chapterHref);
        for (const SlideEntry& slide : chapter.Slides) {
            // A scormid starts with a digit ("001_1_1"), which an identifier
            // may not: the slide item's gets the prefix "S_".
            const std::string scormId = IdentifierText(slide.ScormId);
            const std::string slideItemId = ClaimIdentifier(identifiers, "S_" + scormId);
            const std::string slideResourceId = ClaimIdentifier(identifiers, "R_" + scormId);
            AppendItem(chapterItem, slideItemId, slideResourceId, slide.Title);
            AppendResource(resources, slideResourceId, chapterHref + "#" + std::to_string(index) + "_" + slide.Seconds);
        }
    }
    FinishManifest(organization);

    if (!SavePage(courseFolder, PageText(variant, courseName, links))) {
        LOG(ERROR) << "Save index.htm failed: " << courseFolder;
        return;
    }
    if (!SaveDocument(navigateDocument, CPath::Join(courseFolder, CPackageWriter::NAVIGATE_FILE)))
        LOG(ERROR) << "Save navigate.xml Failed.";
    if (!SaveDocument(manifestDocument, CPath::Join(courseFolder, CPackageWriter::MANIFEST_FILE)))
        LOG(ERROR) << "Save imsmanifest.xml Failed.";
}

// The rewrite variant of index.htm from the course record: one link per
// chapter record, in record order, to that chapter's own folder.
bool RewritePage(const CourseInfo& course)
{
    std::vector<ChapterLink> links;
    for (const auto& chapter : course.Chapters) {
        std::string folderName = CPath::LastComponent(chapter->Path);
        links.push_back(ChapterLink{folderName, chapter->Name.empty() ? folderName : chapter->Name});
    }
    if (SavePage(course.Path, PageText(PageVariant::Rewrite, course.Name, links)))
        return true;
    LOG(ERROR) << "Save index.htm failed: " << course.Path;
    return false;
}

// Loads an existing file, applies change and saves it. Loading without the
// declaration means the saved file carries the plain declaration
// <?xml version="1.0"?>. A file that is missing or does not parse is left
// alone.
void PatchDocument(const std::string& path, const char* logLine, const std::function<void(pugi::xml_document&)>& change)
{
    pugi::xml_document document;
    if (!document.load_file(path.c_str(), pugi::parse_default))
        return;
    LOG(INFO) << logLine;
    change(document);
    if (SaveDocument(document, path))
        LOG(INFO) << "Save courses xml success.";
    else
        LOG(ERROR) << "Save courses xml failed.";
}

pugi::xml_node ManifestOrganization(pugi::xml_document& manifest)
{
    return manifest.child("manifest").child("organizations").child("organization");
}

// The first chapter item (not a slide item) whose title is title.
pugi::xml_node FindChapterItem(pugi::xml_document& manifest, const std::string& title)
{
    for (pugi::xml_node item : ManifestOrganization(manifest).children("item")) {
        if (ChildText(item, "title") == title)
            return item;
    }
    return {};
}

// The first navigate entry whose description is description.
pugi::xml_node FindNavigate(pugi::xml_document& navigate, const std::string& description)
{
    for (pugi::xml_node entry : navigate.document_element().children()) {
        if (entry.type() == pugi::node_element && ChildText(entry, "description") == description)
            return entry;
    }
    return {};
}

void SetTextWhenPresent(pugi::xml_node element, const std::string& text)
{
    if (element)
        element.text().set(text.c_str());
}

} // namespace

std::string MakeScormItemId(int n)
{
    std::string letters;
    unsigned value = n < 0 ? 0u : static_cast<unsigned>(n);
    do {
        letters.insert(letters.begin(), static_cast<char>('A' + value % 26));
        value /= 26;
    } while (value > 0);
    return letters + "100";
}

void CPackageWriter::SingCreateChapterXML(const std::string& courseName, const std::string& courseFolder)
{
    BuildPackage(PageVariant::SingleBuild, "CLecternDlg::SingCreateChapterXML", courseName, courseFolder);
}

void CPackageWriter::MultiCreateChapterXML(const std::string& courseName, const std::string& courseFolder)
{
    BuildPackage(PageVariant::MultiBuild, "CLecternDlg::MultiCreateChapterXML", courseName, courseFolder);
}

void CPackageWriter::SubCourseRenameXML(const CourseInfo& course, const std::string& newName,
                                        const std::string& oldName, const std::string& chapterFolder)
{
    LOG(INFO) << "CLecternDlg::SubCourseRenameXML";
    if (!IsCourseFolder(course.Path) || !RewritePage(course))
        return;

    PatchDocument(CPath::Join(course.Path, MANIFEST_FILE), "SubCourseRenameXML imsmanifest.htm",
                  [&](pugi::xml_document& manifest) {
                      if (pugi::xml_node item = FindChapterItem(manifest, oldName))
                          item.child("title").text().set(newName.c_str());
                  });
    PatchDocument(CPath::Join(course.Path, NAVIGATE_FILE), "SubCourseRenameXML navigate.xml",
                  [&](pugi::xml_document& navigate) {
                      if (pugi::xml_node entry = FindNavigate(navigate, oldName))
                          entry.child("description").text().set(newName.c_str());
                  });
    // An empty chapter folder would make the path relative to the working
    // folder; only a real folder's presentation is renamed.
    if (!IsCourseFolder(chapterFolder))
        return;
    PatchDocument(CPath::Join(chapterFolder, CCourseLibraryFile::PRESENTATION_FILE),
                  "SubCourseRenameXML tavroPresentation.xml", [&](pugi::xml_document& presentation) {
                      pugi::xml_node properties = presentation.child("presentation").child("properties");
                      SetTextWhenPresent(properties.child("title"), newName);
                      SetTextWhenPresent(properties.child("presentationtitle"), newName);
                  });
}

void CPackageWriter::subCourseDeleteXML(const CourseInfo& course, const std::string& chapterName,
                                        const std::string& chapterFolder)
{
    LOG(INFO) << "CLecternDlg::subCourseDeleteXML " << chapterFolder;
    if (!IsCourseFolder(course.Path) || !RewritePage(course))
        return;

    PatchDocument(CPath::Join(course.Path, MANIFEST_FILE), "SubCourseRenameXML imsmanifest.htm",
                  [&](pugi::xml_document& manifest) {
                      if (pugi::xml_node item = FindChapterItem(manifest, chapterName))
                          item.parent().remove_child(item);
                  });
    PatchDocument(CPath::Join(course.Path, NAVIGATE_FILE), "SubCourseRenameXML navigate.xml",
                  [&](pugi::xml_document& navigate) {
                      if (pugi::xml_node entry = FindNavigate(navigate, chapterName))
                          entry.parent().remove_child(entry);
                  });
}
