#include "framework/system/SingleInstanceLock.h"
#include "framework/system/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

// Whether a second process can take the lock (the peer exits 0 when it got
// it, 3 when it is taken).
int LockFromAnotherProcess(const std::string& name)
{
    std::optional<CChildProcess> peer =
        CProcess::Start({TAVRO_SERVICES_PEER, {"lock", name, "0"}, {}, EShowWindow::Hidden, {}});
    if (!peer)
        return -1;
    return peer->Wait(10000).value_or(-1);
}

std::string UniqueName(const std::string& base)
{
    return base + "-" + std::to_string(::getpid());
}

TEST(SingleInstanceLockTest, ASecondProcessCannotTakeTheLockUntilTheFirstLetsGo)
{
    const std::string name = UniqueName("Lectern");
    std::optional<CSingleInstanceLock> lock = CSingleInstanceLock::TryAcquire(name);
    ASSERT_TRUE(lock);
    EXPECT_EQ(LockFromAnotherProcess(name), 3);
    EXPECT_EQ(LockFromAnotherProcess(UniqueName("Trimmer")), 0) << "other names are other locks";

    lock->Release();
    EXPECT_EQ(LockFromAnotherProcess(name), 0);
}

TEST(SingleInstanceLockTest, TheLockIsFreedWhenItsHolderDiesAndNotPassedToItsChildren)
{
    const std::string name = UniqueName("Upkeep");
    std::optional<CChildProcess> holder =
        CProcess::Start({TAVRO_SERVICES_PEER, {"lock", name, "20000"}, {}, EShowWindow::Hidden, {}});
    ASSERT_TRUE(holder);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (CSingleInstanceLock::TryAcquire(name) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(CSingleInstanceLock::TryAcquire(name)) << "the holder never took the lock";

    ::kill(holder->Pid(), SIGKILL);
    ASSERT_EQ(holder->Wait(5000), 128 + SIGKILL);
    std::optional<CSingleInstanceLock> lock = CSingleInstanceLock::TryAcquire(name);
    ASSERT_TRUE(lock);

    // A program started while we hold the lock does not keep it after us.
    std::optional<CChildProcess> child =
        CProcess::Start({TAVRO_SERVICES_PEER, {"sleep", "20000"}, {}, EShowWindow::Hidden, {}});
    ASSERT_TRUE(child);
    lock->Release();
    EXPECT_EQ(LockFromAnotherProcess(name), 0);
    ::kill(child->Pid(), SIGKILL);
    child->Wait(5000);
}

TEST(SingleInstanceLockTest, NamesThatAreNotPlainFileNamesAreRefused)
{
    for (const char* name : {"", "..", "a/b", "../escape"})
        EXPECT_FALSE(CSingleInstanceLock::TryAcquire(name)) << name;
}

} // namespace
