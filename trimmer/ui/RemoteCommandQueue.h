#pragma once

#include "framework/window/WindowTypes.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace trimmer {

// The commands other programs posted to the editor that have not run yet.
// A program that posts faster than the editor works (a flood of steps or
// zooms) must neither grow the editor's memory without bound nor hold back a
// close: at most MAX_WAITING commands wait, later ones are dropped, and a
// close command goes before every ordinary one (it is never dropped; when
// the queue is full the newest ordinary command makes room).
class CRemoteCommandQueue
{
public:
    static constexpr std::size_t MAX_WAITING = 32;

    // The two ids that close the editor: without and with its question.
    CRemoteCommandQueue(UINT closeCommand, UINT askingCloseCommand);

    // False when the command was dropped.
    bool Add(UINT command);
    // The next command to run, closes first.
    std::optional<UINT> Take();

    bool Empty() const { return m_waiting.empty(); }
    std::size_t Size() const { return m_waiting.size(); }
    // Commands dropped since the last call (for one log line per burst).
    std::uint64_t TakeDroppedCount();

private:
    bool IsClose(UINT command) const { return command == m_close || command == m_askingClose; }

    UINT m_close;
    UINT m_askingClose;
    std::deque<UINT> m_waiting;
    std::uint64_t m_dropped = 0;
};

} // namespace trimmer
