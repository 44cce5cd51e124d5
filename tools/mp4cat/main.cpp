// mp4cat -cat <in> [-cat <in>]... <out>
//
// Joins MP4 recordings end to end without re-encoding. An existing <out> is
// the first part. Exits 0 on success, 1 when the join fails (the output is
// then untouched) and 2 on a usage error.
#include "tools/mp4cat/Mp4Joiner.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: mp4cat -cat <input> [-cat <input>]... <output>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> parts;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-cat") == 0) {
            if (i + 1 >= argc)
                return Usage();
            parts.push_back(argv[++i]);
        } else if (output.empty() && i == argc - 1) {
            output = argv[i];
        } else {
            return Usage();
        }
    }
    if (parts.empty() || output.empty())
        return Usage();
    if (::access(output.c_str(), F_OK) == 0)
        parts.insert(parts.begin(), output);

    av_log_set_level(AV_LOG_ERROR);
    CMp4Joiner joiner;
    if (!joiner.Join(parts, output)) {
        std::fprintf(stderr, "mp4cat: %s\n", joiner.ErrorText().c_str());
        return 1;
    }
    return 0;
}
