#include "trimmer/media/tests/ChapterFixture.h"

#include "tests/support/TempTree.h"
#include "tests/support/TestProcess.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

bool MakeCameraRecording(const std::string& file, int seconds, const std::string& size, std::string* error)
{
    std::string output;
    const bool made = RunProgram({"ffmpeg",
                                  "-v",
                                  "error",
                                  "-y",
                                  "-f",
                                  "lavfi",
                                  "-i",
                                  "testsrc=size=" + size + ":rate=25",
                                  "-f",
                                  "lavfi",
                                  "-i",
                                  "sine=frequency=440:sample_rate=44100",
                                  "-t",
                                  std::to_string(seconds),
                                  "-c:v",
                                  "libx264",
                                  "-g",
                                  "25",
                                  "-keyint_min",
                                  "25",
                                  "-sc_threshold",
                                  "0",
                                  "-bf",
                                  "0",
                                  "-pix_fmt",
                                  "yuv420p",
                                  "-c:a",
                                  "aac",
                                  "-shortest",
                                  file},
                                 &output) == 0;
    if (!made && error != nullptr)
        *error = output;
    return made;
}

bool MakeTestRecordings(const std::string& folder, int seconds, std::string* error)
{
    fs::create_directories(folder);
    const std::string length = std::to_string(seconds);
    std::string output;
    const bool screen = RunProgram({"ffmpeg",
                                    "-v",
                                    "error",
                                    "-y",
                                    "-f",
                                    "lavfi",
                                    "-i",
                                    "testsrc2=size=320x240:rate=5",
                                    "-t",
                                    length,
                                    "-c:v",
                                    "libx264",
                                    "-g",
                                    "5",
                                    "-keyint_min",
                                    "5",
                                    "-sc_threshold",
                                    "0",
                                    "-bf",
                                    "0",
                                    "-pix_fmt",
                                    "yuv420p",
                                    folder + "/screen.mp4"},
                                   &output) == 0;
    const bool camera = screen && MakeCameraRecording(folder + "/video.mp4", seconds, "160x120", &output);
    if (!camera && error != nullptr)
        *error = output;
    return camera;
}

std::map<std::string, std::string> TreeContents(const std::string& root)
{
    std::map<std::string, std::string> contents;
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        const std::string relative = fs::relative(it->path(), root, ignored).string();
        const fs::file_type type = it->symlink_status(ignored).type();
        if (type == fs::file_type::symlink)
            contents[relative] = "->" + fs::read_symlink(it->path(), ignored).string();
        else if (type == fs::file_type::directory)
            contents[relative] = "<folder>";
        else
            contents[relative] = ReadFileText(it->path().string());
    }
    return contents;
}

std::string WriteFailingTool(const std::string& path)
{
    std::ofstream(path) << "#!/bin/sh\necho failing on purpose >&2\nexit 1\n";
    ::chmod(path.c_str(), 0755);
    return path;
}
