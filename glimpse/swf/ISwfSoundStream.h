#pragma once

#include <memory>
#include <vector>

class SwfTag;

// A streaming-sound source that a movie feeds into its frames while it is
// written: a stream head in the start frame, then one block a frame until the
// source is exhausted.
class ISwfSoundStream
{
public:
    virtual ~ISwfSoundStream() = default;
    // startPosition counts movie frames from the start of the sound.
    virtual void Rewind(int startPosition) = 0;
    // Adds the stream head tag to tags.
    virtual void WriteHead(std::vector<std::unique_ptr<SwfTag>>& tags) = 0;
    // Adds the next stream block to tags; adds nothing once exhausted.
    virtual void WriteBlock(std::vector<std::unique_ptr<SwfTag>>& tags) = 0;
};
