#include "trimmer/media/DualPlayer.h"

#include "trimmer/media/IFrameSink.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

namespace {

using trimmer::DualPlayer;
using trimmer::IFrameSink;
using trimmer::IMediaBackend;

// Records every call as "<call> <file>" and answers the clock, length and
// state from tables keyed by file.
class CFakeBackend final : public IMediaBackend
{
public:
    explicit CFakeBackend(std::vector<std::string>& calls) : m_calls(calls) {}

    std::map<std::string, std::int64_t> times;
    std::map<std::string, std::int64_t> lengths;
    std::map<std::string, int> states;
    // Files for which no player can be made.
    std::vector<std::string> refused;

    bool CreateInstance() override
    {
        m_calls.push_back("instance");
        m_has = true;
        return true;
    }
    void ReleaseInstance() override
    {
        if (m_has) {
            m_calls.push_back("release instance");
        }
        m_has = false;
    }
    bool HasInstance() const override { return m_has; }
    Player OpenPlayer(const std::string& path) override
    {
        m_calls.push_back("open " + path);
        for (const std::string& r : refused) {
            if (r == path) {
                return nullptr;
            }
        }
        m_players.push_back(std::make_unique<std::string>(path));
        return m_players.back().get();
    }
    void SetFrameSink(Player p, IFrameSink*) override { Log("sink", p); }
    void Play(Player p) override { Log("play", p); }
    void SetPause(Player p, bool pause) override { Log(pause ? "pause" : "resume", p); }
    void SetTime(Player p, std::int64_t ms) override { Log("seek" + std::to_string(ms), p); }
    std::int64_t GetTime(Player p) override { return times[Name(p)]; }
    std::int64_t GetLength(Player p) override { return lengths[Name(p)]; }
    int GetState(Player p) override { return states[Name(p)]; }
    void Stop(Player p) override { Log("stop", p); }
    void ReleasePlayer(Player p) override { Log("release", p); }

private:
    static const std::string& Name(Player p) { return *static_cast<std::string*>(p); }
    void Log(const std::string& call, Player p) { m_calls.push_back(call + " " + Name(p)); }

    std::vector<std::string>& m_calls;
    std::vector<std::unique_ptr<std::string>> m_players;
    bool m_has = false;
};

struct SPlayerFixture
{
    std::vector<std::string> calls;
    std::ostringstream report;
    CFakeBackend* backend = nullptr;
    std::unique_ptr<DualPlayer> player;

    explicit SPlayerFixture(std::vector<std::string> refused = {})
    {
        auto fake = std::make_unique<CFakeBackend>(calls);
        fake->refused = std::move(refused);
        backend = fake.get();
        player = std::make_unique<DualPlayer>(std::move(fake), &report);
        player->CreateInstance();
        player->SetPaths("cam.mp4", "screen.mp4");
    }
};

const char* const RELEASE_LINES =
    "come into vlc\nstop left mp\nrelease left mp\nstop right mp\nrelease right mp\nvlc clear over\n";

TEST(DualPlayerTest, DrivesTheVideoPlayerThenTheScreenPlayer)
{
    SPlayerFixture f;
    f.player->Open();
    f.player->Start(nullptr, nullptr);
    f.player->Pause();
    f.player->Resume();
    f.player->SeekBoth(4000);
    f.player->Release();
    const std::vector<std::string> expected = {
        "instance",          "open cam.mp4",      "open screen.mp4",     "sink cam.mp4",     "play cam.mp4",
        "sink screen.mp4",   "play screen.mp4",   "pause cam.mp4",       "pause screen.mp4", "resume cam.mp4",
        "resume screen.mp4", "seek4000 cam.mp4",  "seek4000 screen.mp4", "stop cam.mp4",     "release cam.mp4",
        "stop screen.mp4",   "release screen.mp4"};
    EXPECT_EQ(f.calls, expected);
    EXPECT_EQ(f.report.str(), RELEASE_LINES);
}

TEST(DualPlayerTest, ClockLengthAndStateComeFromTheScreenPlayer)
{
    struct SCase
    {
        std::vector<std::string> refused;
        std::int64_t screenTime, screenLength;
        std::int64_t time, length;
    };
    const SCase cases[] = {
        {{}, 1234, 60600, 1234, 60600},
        {{}, -1, -1, 0, 0},                 // before parsing
        {{"cam.mp4"}, 1234, 5000, 0, 5000}, // no video player: no clock
        {{"screen.mp4"}, 1234, 5000, 0, 0},
    };
    for (const SCase& c : cases) {
        SPlayerFixture f(c.refused);
        f.backend->times = {{"cam.mp4", 999}, {"screen.mp4", c.screenTime}};
        f.backend->lengths = {{"cam.mp4", 999}, {"screen.mp4", c.screenLength}};
        f.backend->states = {{"cam.mp4", 3}, {"screen.mp4", 6}};
        f.player->Open();
        EXPECT_EQ(f.player->GetTime(), c.time) << c.screenTime;
        EXPECT_EQ(f.player->GetLength(), c.length) << c.screenLength;
        EXPECT_EQ(f.player->GetState(), c.refused == std::vector<std::string>{"screen.mp4"} ? 0 : 6);
    }
}

TEST(DualPlayerTest, ReleaseReportsItsStepsAlsoWithoutPlayers)
{
    SPlayerFixture f({"cam.mp4", "screen.mp4"});
    f.player->Open();
    f.player->Release();
    f.player->Release();
    EXPECT_EQ(f.report.str(), std::string(RELEASE_LINES) + RELEASE_LINES);
    // Nothing reached the backend for players that do not exist.
    for (const std::string& call : f.calls) {
        EXPECT_EQ(call.rfind("stop", 0), std::string::npos) << call;
        EXPECT_EQ(call.rfind("release ", 0) == 0 && call != "release instance", false) << call;
    }
}

TEST(DualPlayerTest, ReopeningReleasesThePlayersFirstAndTheInstanceLast)
{
    std::vector<std::string> calls;
    {
        SPlayerFixture f;
        f.player->Open();
        f.player->Open();
        calls = f.calls;
        f.calls.clear();
        f.player.reset();
        calls.insert(calls.end(), f.calls.begin(), f.calls.end());
    }
    const std::vector<std::string> expected = {
        "instance",        "open cam.mp4",       "open screen.mp4",    "stop cam.mp4",    "release cam.mp4",
        "stop screen.mp4", "release screen.mp4", "open cam.mp4",       "open screen.mp4", "stop cam.mp4",
        "release cam.mp4", "stop screen.mp4",    "release screen.mp4", "release instance"};
    EXPECT_EQ(calls, expected);
}

} // namespace
