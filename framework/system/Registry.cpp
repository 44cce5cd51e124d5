#include "framework/system/Registry.h"

#include "framework/system/AsciiText.h"
#include "framework/system/AtomicFile.h"
#include "framework/system/JsonText.h"
#include "framework/system/Path.h"
#include "framework/system/UniqueFd.h"

#include <glog/logging.h>
#include <json/json.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr const char* FORMAT_NAME = "tavro-registry";
constexpr int FORMAT_VERSION = 1;

// The components of a key path; empty for a malformed path.
std::vector<std::string> SplitKey(const std::string& key)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = key.find('\\', start);
        std::string part = key.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty())
            return {};
        parts.push_back(part);
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

std::string JoinKey(const std::vector<std::string>& parts, std::size_t count)
{
    std::string key;
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0)
            key.push_back('\\');
        key += parts[i];
    }
    return key;
}

// The lock file of the registry, held for one call.
class CFileLock
{
public:
    CFileLock(const std::string& path, int operation)
    {
        m_fd.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!m_fd.IsValid())
            return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(CRegistry::LOCK_TIMEOUT_MS);
        while (::flock(m_fd.Get(), operation | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
                m_fd.Reset();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        m_held = true;
    }

    bool IsHeld() const { return m_held; }

private:
    CUniqueFd m_fd;
    bool m_held = false;
};

// The registry's content in memory, loaded from and saved to the file.
class CStore
{
public:
    struct Key
    {
        std::string Path;                            // as first created
        std::map<std::string, RegistryValue> Values; // by lower-case name
    };

    enum class ELoad
    {
        Loaded,     // including a missing or empty file: an empty store
        Damaged,    // the file is there but is not a registry file
        Unreadable, // the file is there but cannot be read now
    };

    ELoad Load(const std::string& path)
    {
        struct stat info
        {
        };
        if (::stat(path.c_str(), &info) != 0)
            return errno == ENOENT ? ELoad::Loaded : ELoad::Unreadable;
        if (!S_ISREG(info.st_mode))
            return ELoad::Unreadable;
        std::ifstream stream(path, std::ios::binary);
        if (!stream)
            return ELoad::Unreadable;
        std::stringstream content;
        content << stream.rdbuf();
        if (stream.bad())
            return ELoad::Unreadable;
        if (content.str().empty())
            return ELoad::Loaded;

        Json::Value root;
        if (!CJsonText::Parse(content.str(), root) || !root.isObject() || !root["format"].isString() ||
            root["format"].asString() != FORMAT_NAME || !root["keys"].isObject())
            return ELoad::Damaged;
        const Json::Value& keys = root["keys"];
        for (const std::string& keyPath : keys.getMemberNames()) {
            if (SplitKey(keyPath).empty() || !keys[keyPath].isObject())
                return ELoad::Damaged;
            Key& key = m_keys[CAsciiText::ToLower(keyPath)];
            key.Path = keyPath;
            const Json::Value& values = keys[keyPath];
            for (const std::string& name : values.getMemberNames()) {
                std::optional<RegistryValue> value = ParseValue(name, values[name]);
                if (!value)
                    return ELoad::Damaged;
                key.Values[CAsciiText::ToLower(name)] = *value;
            }
        }
        return ELoad::Loaded;
    }

    std::string Serialize() const
    {
        Json::Value root(Json::objectValue);
        root["format"] = FORMAT_NAME;
        root["version"] = FORMAT_VERSION;
        Json::Value keys(Json::objectValue);
        for (const auto& [lower, key] : m_keys) {
            Json::Value values(Json::objectValue);
            for (const auto& [lowerName, value] : key.Values) {
                Json::Value entry(Json::objectValue);
                if (value.Type == ERegistryType::Dword) {
                    entry["type"] = "dword";
                    entry["data"] = Json::UInt(value.Number);
                } else {
                    entry["type"] = "string";
                    entry["data"] = value.Text;
                }
                values[value.Name] = entry;
            }
            keys[key.Path] = values;
        }
        root["keys"] = keys;
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "  ";
        writer["emitUTF8"] = true;
        return Json::writeString(writer, root) + "\n";
    }

    Key* Find(const std::string& keyPath)
    {
        auto found = m_keys.find(CAsciiText::ToLower(keyPath));
        return found == m_keys.end() ? nullptr : &found->second;
    }

    const Key* Find(const std::string& keyPath) const
    {
        auto found = m_keys.find(CAsciiText::ToLower(keyPath));
        return found == m_keys.end() ? nullptr : &found->second;
    }

    // Creates the key and its missing parents; nothing for a malformed path.
    Key* Create(const std::string& keyPath)
    {
        std::vector<std::string> parts = SplitKey(keyPath);
        if (parts.empty())
            return nullptr;
        Key* key = nullptr;
        for (std::size_t count = 1; count <= parts.size(); ++count) {
            std::string path = JoinKey(parts, count);
            key = &m_keys[CAsciiText::ToLower(path)];
            if (key->Path.empty())
                key->Path = path;
        }
        return key;
    }

    void EraseTree(const std::string& keyPath)
    {
        const std::string lower = CAsciiText::ToLower(keyPath);
        const std::string prefix = lower + "\\";
        std::erase_if(m_keys, [&](const auto& entry) {
            return entry.first == lower || entry.first.compare(0, prefix.size(), prefix) == 0;
        });
    }

    std::vector<std::string> ChildrenOf(const std::string& keyPath) const
    {
        const std::string prefix = CAsciiText::ToLower(keyPath) + "\\";
        std::vector<std::string> children;
        for (const auto& [lower, key] : m_keys) {
            if (lower.compare(0, prefix.size(), prefix) != 0)
                continue;
            if (lower.find('\\', prefix.size()) != std::string::npos)
                continue;
            children.push_back(key.Path.substr(prefix.size()));
        }
        std::sort(children.begin(), children.end(), [](const std::string& left, const std::string& right) {
            return CAsciiText::CompareNoCase(left, right) < 0;
        });
        return children;
    }

private:
    static std::optional<RegistryValue> ParseValue(const std::string& name, const Json::Value& entry)
    {
        if (!entry.isObject())
            return std::nullopt;
        RegistryValue value;
        value.Name = name;
        // asString throws for an array or object: such a type is damage too.
        const std::string type = entry["type"].isString() ? entry["type"].asString() : std::string();
        const Json::Value& data = entry["data"];
        if (type == "string" && data.isString()) {
            value.Type = ERegistryType::String;
            value.Text = data.asString();
            return value;
        }
        if (type == "dword" && data.isUInt() && data.asUInt64() <= 0xffffffffu) {
            value.Type = ERegistryType::Dword;
            value.Number = static_cast<DWORD>(data.asUInt());
            return value;
        }
        return std::nullopt;
    }

    std::map<std::string, Key> m_keys; // by lower-case path
};

// Runs one change of the registry under the exclusive lock; change returns
// false to leave the file as it is.
template <typename Change>
bool Modify(const std::string& filePath, Change change)
{
    std::error_code error;
    std::filesystem::create_directories(CPath::Parent(filePath), error);
    CFileLock lock(filePath + ".lock", LOCK_EX);
    if (!lock.IsHeld()) {
        LOG(ERROR) << "Registry: cannot lock " << filePath;
        return false;
    }
    CStore store;
    const CStore::ELoad loaded = store.Load(filePath);
    if (loaded == CStore::ELoad::Unreadable) {
        LOG(ERROR) << "Registry: cannot read " << filePath;
        return false;
    }
    if (loaded == CStore::ELoad::Damaged) {
        LOG(ERROR) << "Registry: " << filePath << " is damaged; keeping it as " << filePath << ".bad";
        std::filesystem::rename(filePath, filePath + ".bad", error);
        if (error)
            return false;
        store = CStore();
    }
    if (!change(store))
        return false;
    return CAtomicFile::Save(filePath, store.Serialize(), CAtomicFile::Mode::Private);
}

// The registry as it is now; empty when the file is missing or damaged.
// Saves replace the file atomically, so reading needs no lock.
CStore Read(const std::string& filePath)
{
    CStore store;
    if (store.Load(filePath) != CStore::ELoad::Loaded)
        return CStore();
    return store;
}

} // namespace

std::string CRegistry::DefaultLocation()
{
    const char* configured = std::getenv(LOCATION_VARIABLE);
    if (configured != nullptr && configured[0] != '\0')
        return configured;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (dataHome != nullptr && dataHome[0] == '/')
        base = dataHome;
    else {
        const char* home = std::getenv("HOME");
        base = CPath::Join(home != nullptr ? home : "/", ".local/share");
    }
    return CPath::Join(base, "Tavro", "registry.json");
}

CRegistry::CRegistry(std::string filePath) : m_filePath(std::move(filePath)) {}

bool CRegistry::CreateKey(const std::string& key)
{
    if (SplitKey(key).empty())
        return false;
    return Modify(m_filePath, [&](CStore& store) { return store.Create(key) != nullptr; });
}

bool CRegistry::KeyExists(const std::string& key) const
{
    return Read(m_filePath).Find(key) != nullptr;
}

bool CRegistry::SetString(const std::string& key, const std::string& name, const std::string& text)
{
    if (SplitKey(key).empty())
        return false;
    return Modify(m_filePath, [&](CStore& store) {
        CStore::Key* record = store.Create(key);
        RegistryValue& value = record->Values[CAsciiText::ToLower(name)];
        value = RegistryValue{name, ERegistryType::String, text, 0};
        return true;
    });
}

bool CRegistry::SetDword(const std::string& key, const std::string& name, DWORD number)
{
    if (SplitKey(key).empty())
        return false;
    return Modify(m_filePath, [&](CStore& store) {
        CStore::Key* record = store.Create(key);
        RegistryValue& value = record->Values[CAsciiText::ToLower(name)];
        value = RegistryValue{name, ERegistryType::Dword, std::string(), number};
        return true;
    });
}

std::optional<RegistryValue> CRegistry::GetValue(const std::string& key, const std::string& name) const
{
    CStore store = Read(m_filePath);
    const CStore::Key* record = store.Find(key);
    if (record == nullptr)
        return std::nullopt;
    auto found = record->Values.find(CAsciiText::ToLower(name));
    if (found == record->Values.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> CRegistry::GetString(const std::string& key, const std::string& name) const
{
    std::optional<RegistryValue> value = GetValue(key, name);
    if (!value || value->Type != ERegistryType::String)
        return std::nullopt;
    return value->Text;
}

std::optional<DWORD> CRegistry::GetDword(const std::string& key, const std::string& name) const
{
    std::optional<RegistryValue> value = GetValue(key, name);
    if (!value || value->Type != ERegistryType::Dword)
        return std::nullopt;
    return value->Number;
}

bool CRegistry::DeleteValue(const std::string& key, const std::string& name)
{
    if (SplitKey(key).empty())
        return false;
    if (!GetValue(key, name))
        return true;
    return Modify(m_filePath, [&](CStore& store) {
        CStore::Key* record = store.Find(key);
        if (record != nullptr)
            record->Values.erase(CAsciiText::ToLower(name));
        return true;
    });
}

bool CRegistry::DeleteKeyTree(const std::string& key)
{
    if (SplitKey(key).empty())
        return false;
    if (!KeyExists(key))
        return true;
    return Modify(m_filePath, [&](CStore& store) {
        store.EraseTree(key);
        return true;
    });
}

std::vector<std::string> CRegistry::EnumSubKeys(const std::string& key) const
{
    return Read(m_filePath).ChildrenOf(key);
}

std::vector<RegistryValue> CRegistry::EnumValues(const std::string& key) const
{
    CStore store = Read(m_filePath);
    std::vector<RegistryValue> values;
    if (const CStore::Key* record = store.Find(key))
        for (const auto& [lower, value] : record->Values)
            values.push_back(value);
    return values;
}
