// A stand-in viewer for tests: appends its arguments, one a line, to the file
// named by LEAFER_STUB_RECORD, then stays alive for LEAFER_STUB_SLEEP_MS.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

int main(int argc, char** argv)
{
    if (const char* record = std::getenv("LEAFER_STUB_RECORD")) {
        std::ofstream out(record, std::ios::app);
        for (int i = 1; i < argc; ++i)
            out << argv[i] << "\n";
    }
    if (const char* sleepMs = std::getenv("LEAFER_STUB_SLEEP_MS"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(sleepMs)));
    return 0;
}
