#include "publishing/CloudConfigFile.h"

#include "framework/system/AtomicFile.h"
#include "framework/system/Path.h"

#include <glog/logging.h>
#include <pugixml.hpp>

#include <sstream>

namespace {

constexpr const char* TEMPLATE = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                 "<config><username></username><sitecode></sitecode></config>";

} // namespace

std::string CCloudConfigFile::Bytes(const std::string& teacherName)
{
    pugi::xml_document document;
    document.load_string(TEMPLATE, pugi::parse_default | pugi::parse_declaration);
    pugi::xml_node config = document.child("config");
    config.child("username").text().set(teacherName.c_str());
    config.child("sitecode").text().set(SITE_CODE);
    std::ostringstream bytes;
    document.save(bytes);
    return bytes.str();
}

bool CCloudConfigFile::Write(const std::string& courseFolder, const std::string& teacherName)
{
    const std::string path = CPath::Join(courseFolder, RELATIVE_PATH);
    if (CAtomicFile::Save(path, Bytes(teacherName)))
        return true;
    LOG(ERROR) << "The cloud configuration cannot be written: " << path;
    return false;
}
