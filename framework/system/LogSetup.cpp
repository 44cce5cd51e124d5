#include "LogSetup.h"

#include "Path.h"

#include <glog/logging.h>

#include <filesystem>
#include <system_error>

namespace {
bool g_logInitialised = false;
}

void CLogSetup::Init(const std::string& programName, const std::string& folder)
{
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);

    if (!g_logInitialised) {
        google::InitGoogleLogging(programName.c_str());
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
