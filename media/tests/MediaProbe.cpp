#include "media/tests/MediaProbe.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

ProgramResult RunProgram(const std::vector<std::string>& argv, bool mergeErrors)
{
    ProgramResult result;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return result;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        if (mergeErrors)
            ::dup2(pipeFds[1], STDERR_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

VideoFacts ProbeVideo(const std::string& path)
{
    ProgramResult probe = RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                      "stream=codec_name,pix_fmt,width,height,r_frame_rate,start_time:format=duration",
                                      "-of", "default=noprint_wrappers=1", path});
    VideoFacts facts;
    std::istringstream lines(probe.output);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "codec_name")
            facts.codec = value;
        else if (key == "pix_fmt")
            facts.pixelFormat = value;
        else if (key == "width")
            facts.width = std::atoi(value.c_str());
        else if (key == "height")
            facts.height = std::atoi(value.c_str());
        else if (key == "r_frame_rate")
            facts.frameRate = value;
        else if (key == "start_time")
            facts.startTime = std::atof(value.c_str());
        else if (key == "duration")
            facts.duration = std::atof(value.c_str());
    }
    return facts;
}

std::vector<FrameFacts> ProbeFrames(const std::string& path)
{
    ProgramResult probe = RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                      "frame=pts_time,key_frame", "-of", "csv=print_section=0", path});
    std::vector<FrameFacts> frames;
    std::istringstream lines(probe.output);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t comma = line.find(',');
        if (comma == std::string::npos)
            continue;
        // ffprobe orders the fields as in its own section: key_frame, pts_time.
        FrameFacts frame;
        frame.keyFrame = line.substr(0, comma) == "1";
        frame.time = std::atof(line.substr(comma + 1).c_str());
        frames.push_back(frame);
    }
    return frames;
}

std::string DecodeErrors(const std::string& path)
{
    return RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "null", "-"}, true).output;
}

std::string FrameMd5s(const std::string& path)
{
    ProgramResult run = RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "framemd5", "-"});
    // Keep the frame lines only; the header names the input.
    std::istringstream lines(run.output);
    std::string line;
    std::string frames;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] != '#')
            frames += line + "\n";
    }
    return frames;
}

std::vector<std::string> TopLevelAtoms(const std::string& path)
{
    std::vector<std::string> atoms;
    std::ifstream in(path, std::ios::binary);
    std::uint64_t offset = 0;
    for (;;) {
        unsigned char header[16];
        in.seekg(static_cast<std::streamoff>(offset));
        if (!in.read(reinterpret_cast<char*>(header), 8))
            break;
        std::uint64_t size = (std::uint64_t(header[0]) << 24) | (header[1] << 16) | (header[2] << 8) | header[3];
        if (size == 1) {
            if (!in.read(reinterpret_cast<char*>(header + 8), 8))
                break;
            size = 0;
            for (int i = 8; i < 16; ++i)
                size = (size << 8) | header[i];
        }
        atoms.emplace_back(reinterpret_cast<char*>(header + 4), 4);
        if (size < 8)
            break;
        offset += size;
    }
    return atoms;
}
