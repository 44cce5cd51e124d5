#include "framework/gfx/PathResolver.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <sys/stat.h>

namespace {

std::mutex g_cacheMutex; // guards g_cache
std::unordered_map<std::string, std::string> g_cache;

bool Exists(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

std::string CPathResolver::Normalise(const std::string& path)
{
    std::string text = path;
    constexpr const char* SCHEME = "file://";
    if (text.rfind(SCHEME, 0) == 0) {
        text.erase(0, 7);
    }
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const char mapped = c == '\\' ? '/' : c;
        if (mapped == '/' && !out.empty() && out.back() == '/') {
            continue;
        }
        out.push_back(mapped);
    }
    return out;
}

std::string CPathResolver::Resolve(const std::string& path)
{
    const std::string normalised = Normalise(path);
    if (normalised.empty() || Exists(normalised)) {
        return normalised;
    }
    {
        std::lock_guard lock(g_cacheMutex);
        const auto found = g_cache.find(normalised);
        if (found != g_cache.end() && Exists(found->second)) {
            return found->second;
        }
    }
    std::string matched = MatchComponents(normalised);
    if (matched.empty()) {
        return normalised;
    }
    std::lock_guard lock(g_cacheMutex);
    g_cache[normalised] = matched;
    return matched;
}

void CPathResolver::ClearCache()
{
    std::lock_guard lock(g_cacheMutex);
    g_cache.clear();
}

std::string CPathResolver::MatchComponents(const std::string& normalised)
{
    const bool absolute = !normalised.empty() && normalised.front() == '/';
    const QStringList parts = QString::fromStdString(normalised).split('/', Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
    QString built = absolute ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString next = built.isEmpty() || built.endsWith('/') ? built + part : built + '/' + part;
        QString probe = absolute || !built.isEmpty() ? next : part;
        if (!QFileInfo::exists(probe)) {
            if (part == QStringLiteral(".") || part == QStringLiteral("..")) {
                return {};
            }
            const QDir dir(built.isEmpty() ? current : built);
            const QStringList entries =
                dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            QString match;
            for (const QString& entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    match = entry;
                    break;
                }
            }
            if (match.isEmpty()) {
                return {};
            }
            next = built.isEmpty() || built.endsWith('/') ? built + match : built + '/' + match;
        }
        built = next;
    }
    return built.toStdString();
}
