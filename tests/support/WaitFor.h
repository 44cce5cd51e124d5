#pragma once

#include <chrono>
#include <thread>

// Polls condition every 20 ms until it holds (true) or limit has passed
// (false). Tests wait this way for what other programs do: a file written, a
// window shown, a program ended.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
