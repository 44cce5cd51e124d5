#include "framework/system/LogSetup.h"

#include "framework/system/Path.h"

#include <glog/logging.h>

#include <filesystem>
#include <system_error>

namespace {
bool g_logInitialised = false;
// glog keeps the pointer it is given as the program's name, so the text must
// outlive the call.
std::string g_programName;
} // namespace

void CLogSetup::Init(const std::string& programName, const std::string& folder)
{
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);

    if (!g_logInitialised) {
        g_programName = programName;
        google::InitGoogleLogging(g_programName.c_str());
        g_logInitialised = true;
    }
    FLAGS_logbufsecs = 0;
    FLAGS_max_log_size = 100;
    FLAGS_stop_logging_if_full_disk = true;
    google::SetLogDestination(google::GLOG_INFO, CPath::Join(folder, "log_").c_str());
}

void CLogSetup::Shutdown()
{
    if (!g_logInitialised)
        return;
    google::ShutdownGoogleLogging();
    g_logInitialised = false;
}
