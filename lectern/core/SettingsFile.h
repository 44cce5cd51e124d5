#pragma once

#include <string>

// config.xml in the data folder: the recorder's settings globals
// (LecternGlobals.h), written as UTF-8 XML with a fixed element tree.
class CSettingsFile
{
public:
    static constexpr const char* FILE_NAME = "config.xml";
    static constexpr const char* SAVE_PATH_MARKER = "SavePath";

    // Fills the settings globals from dataFolder/config.xml. When the file
    // cannot be read, the defaults apply and the save path comes from the
    // installer's "SavePath" marker (looked for in the data folder, then in
    // the program folder; used once) or from CSavePathChooser. A malformed
    // file is kept aside first.
    static void Load(const std::string& dataFolder, const std::string& exeDir);

    // Writes the settings globals to dataFolder/config.xml atomically.
    static bool Save(const std::string& dataFolder);

    // The serialised document, as Save writes it.
    static std::string Serialize();
};
