// bench_upload [--benchmark_*]: hashes a course file (1 GiB, or
// TAVRO_BENCH_UPLOAD_MIB MiB) into 512 KiB block digests as the upload task
// does, runs sha1sum over the same file in the same run, and uploads the file
// as a course to the local cloud service. Prints the throughputs and the
// ratio of the task's hashing to sha1sum's.
#include "publishing/FileBlocks.h"

#include "framework/system/JsonText.h"
#include "publishing/TavroYunApi.h"
#include "publishing/UploadTask.h"

#include "tests/support/TempTree.h"
#include "tests/support/TestProcess.h"
#include "tools/cloudstub/CloudStubProcess.h"

#include <benchmark/benchmark.h>
#include <json/json.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

std::uint64_t CourseBytes()
{
    const char* mib = std::getenv("TAVRO_BENCH_UPLOAD_MIB");
    return (mib != nullptr ? std::strtoull(mib, nullptr, 10) : 1024) << 20;
}

// One course folder holding one file of random bytes, made once.
class CCourse
{
public:
    static CCourse& Get()
    {
        static CCourse course;
        return course;
    }
    std::string Folder() const { return m_tree.PathOf("Bench"); }
    std::string File() const { return m_tree.PathOf("Bench/screen.mp4"); }

private:
    CCourse()
    {
        m_tree.MakeFolder("Bench");
        std::ofstream out(File(), std::ios::binary);
        std::vector<std::uint64_t> chunk(1 << 17);
        std::uint64_t state = 0x9E3779B97F4A7C15ull;
        for (std::uint64_t written = 0; written < CourseBytes(); written += chunk.size() * 8) {
            for (std::uint64_t& word : chunk) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                word = state;
            }
            out.write(reinterpret_cast<const char*>(chunk.data()),
                      static_cast<std::streamsize>(std::min<std::uint64_t>(chunk.size() * 8, CourseBytes() - written)));
        }
    }
    CTempTree m_tree;
};

// Bytes per second of each benchmark's best iteration, for the summary.
std::map<std::string, double> g_rates;

void Record(benchmark::State& state, const char* name, Clock::duration elapsed)
{
    double seconds = std::chrono::duration<double>(elapsed).count();
    g_rates[name] = std::max(g_rates[name], static_cast<double>(CourseBytes()) / seconds); // best iteration
    state.SetIterationTime(seconds);
}

void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * CourseBytes()));
}

void BM_BlockDigests(benchmark::State& state)
{
    const std::string path = CCourse::Get().File();
    for (auto _ : state) {
        auto start = Clock::now();
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::vector<FileBlock> blocks;
        std::uint64_t length = 0;
        ReadFileBlocks(file, blocks, length);
        Sha1Digest hash = FileHashOf(blocks);
        std::fclose(file);
        benchmark::DoNotOptimize(hash);
        Record(state, "task", Clock::now() - start);
        if (length != CourseBytes())
            state.SkipWithError("short read");
    }
    SetBytes(state);
}

void BM_Sha1sum(benchmark::State& state)
{
    const std::string path = CCourse::Get().File();
    for (auto _ : state) {
        auto start = Clock::now();
        std::string output;
        int status = RunProgram({"sha1sum", path}, &output);
        Record(state, "sha1sum", Clock::now() - start);
        if (status != 0)
            state.SkipWithError("sha1sum failed");
    }
    SetBytes(state);
}

class CCompletePoster : public IMessagePoster
{
public:
    bool Post(UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == WM_UPLOAD_PROGRESS) {
            delete reinterpret_cast<UploadProgress*>(wParam);
            return true;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        m_done = true;
        m_changed.notify_all();
        return true;
    }
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::minutes(10), [this] { return m_done; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_done = false;
};

void BM_UploadCourse(benchmark::State& state)
{
    const std::string folder = CCourse::Get().Folder();
    for (auto _ : state) {
        CCloudStubProcess stub;
        stub.AddAccount("teacher", "secret");
        auto client = std::make_shared<CTavroYunApi>(stub.BaseUrl() + "/api", "gyhtjdanrk", "teacher",
                                                     "5ebe2294ecd0e0f08eab7690d2a6ee69");
        client->SetOnlineProbeUrl(stub.BaseUrl());
        std::string text;
        int loginState = -1;
        client->Authorize(text, loginState);
        Json::Value reply;
        CJsonText::Parse(text, reply);
        client->SetToken(reply.isObject() ? reply.get("token", "").asString() : "");

        CCompletePoster poster;
        UploadTaskOptions options;
        options.sharePage = "https://share.tavro.test";
        CUploadTask task(client, folder, "Bench", &poster, options);
        auto start = Clock::now();
        if (task.start() != 1 || !poster.Wait() || task.State() != TS_FINISHED) {
            state.SkipWithError("the upload did not finish");
            return;
        }
        Record(state, "upload", Clock::now() - start);
    }
    SetBytes(state);
}

BENCHMARK(BM_BlockDigests)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Sha1sum)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UploadCourse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CCourse::Get();
    // Warm the page cache so both hashers read from memory alike.
    RunProgram({"sha1sum", CCourse::Get().File()});
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    auto mbps = [](const char* name) { return g_rates.count(name) ? g_rates[name] / 1e6 : 0.0; };
    std::printf("\nbytes: %llu\n", static_cast<unsigned long long>(CourseBytes()));
    std::printf("task block digests: %.1f MB/s\n", mbps("task"));
    std::printf("sha1sum:            %.1f MB/s\n", mbps("sha1sum"));
    if (mbps("sha1sum") > 0)
        std::printf("ratio task/sha1sum: %.3f\n", mbps("task") / mbps("sha1sum"));
    std::printf("upload to cloudstub: %.1f MB/s\n", mbps("upload"));
    return 0;
}
