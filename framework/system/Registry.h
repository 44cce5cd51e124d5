#pragma once

#include "framework/system/MessageTypes.h"

#include <optional>
#include <string>
#include <vector>

enum class ERegistryType
{
    String,
    Dword,
};

struct RegistryValue
{
    std::string Name; // "" is the key's default value
    ERegistryType Type = ERegistryType::String;
    std::string Text; // String values
    DWORD Number = 0; // Dword values
};

// The suite's registry: keys such as "HKEY_CLASSES_ROOT\htmlfile\shell"
// (components separated by "\", compared ignoring ASCII case, kept in the
// spelling they were created with), each holding named string and DWORD
// values. Backed by one JSON file, by default "registry.json" in the data
// folder, or the file named by TAVRO_REGISTRY_FILE.
//
// Every call reads the file; every change is a read-modify-write under an
// exclusive flock on "<file>.lock" and replaces the file atomically, so
// programs writing at the same time never lose each other's changes or
// leave a torn file, and readers see either the old or the new file. A file
// that cannot be parsed is moved aside to "<file>.bad" before the next
// change writes a fresh one. Waits for the lock are bounded; a change that
// cannot get the lock fails.
class CRegistry
{
public:
    static constexpr const char* LOCATION_VARIABLE = "TAVRO_REGISTRY_FILE";
    // Long enough for a writer that waits behind others while a busy disk
    // makes each flush slow.
    static constexpr int LOCK_TIMEOUT_MS = 20000;

    // $TAVRO_REGISTRY_FILE, else "$XDG_DATA_HOME/Tavro/registry.json"
    // (XDG_DATA_HOME defaulting to ~/.local/share).
    static std::string DefaultLocation();

    explicit CRegistry(std::string filePath = DefaultLocation());

    const std::string& FilePath() const { return m_filePath; }

    // Creates the key and every missing key above it. False for a malformed
    // key path (empty, or with an empty component).
    bool CreateKey(const std::string& key);
    bool KeyExists(const std::string& key) const;

    // Set creates the key when missing and replaces a value of either type.
    bool SetString(const std::string& key, const std::string& name, const std::string& text);
    bool SetDword(const std::string& key, const std::string& name, DWORD number);

    std::optional<RegistryValue> GetValue(const std::string& key, const std::string& name) const;
    // Nothing when the value is missing or of the other type.
    std::optional<std::string> GetString(const std::string& key, const std::string& name) const;
    std::optional<DWORD> GetDword(const std::string& key, const std::string& name) const;

    // True when the value (or key) is gone afterwards, including when it was
    // not there.
    bool DeleteValue(const std::string& key, const std::string& name);
    // Deletes the key with every key below it and all their values.
    bool DeleteKeyTree(const std::string& key);

    // The names of the keys directly below key, and its values, both sorted
    // ignoring ASCII case.
    std::vector<std::string> EnumSubKeys(const std::string& key) const;
    std::vector<RegistryValue> EnumValues(const std::string& key) const;

private:
    std::string m_filePath;
};
