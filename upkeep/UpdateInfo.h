#pragma once

#include "framework/window/TextView.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the recorder tells the updater about a newer version: the children
// of the upd_info element on the command line, as UTF-8 texts.
struct SUpdateInfo
{
    std::string title;
    std::string version;
    std::string time;
    std::string size;
    std::string desc; // "||" already turned into line breaks
    std::string isForce;
    std::string url;
    std::string exePath;
    bool forced = false;
};

// Removes every leading and every trailing double quote.
std::string TrimQuotes(std::string_view text);

// The command line as one text: the argument itself when there is one,
// else the arguments joined with blanks (a shell split an unquoted text).
std::string CommandLineText(int argc, const char* const* argv);

// Reads the upd_info document (quotes trimmed first). Missing children give
// empty texts; forced is is_force in upper case equal to "TRUE". Nothing when
// the text is not a well-formed upd_info document, including a bare "&" that
// starts no character or entity reference.
std::optional<SUpdateInfo> ParseUpdateInfo(std::string_view commandLine);

// The notice's text: title and version at 30 px, the rest at 18 px, every
// value plain text.
std::vector<STextRun> BuildUpdateNotes(const SUpdateInfo& info);

// The single-instance name of the updater for a product title: "upkeep-"
// and the hex SHA-1 of title + "update", so the outside title never becomes
// part of a path.
std::string UpdaterInstanceName(const std::string& title);
