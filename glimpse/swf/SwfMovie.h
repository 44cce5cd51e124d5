#pragma once

#include "glimpse/swf/SwfPlacement.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ISwfSoundStream;
class SwfBuffer;
class SwfFrame;
class SwfTag;

// The SWF writer's document: frames with their tags and a registry of every
// character placement. Write turns it into one uncompressed SWF version 5 file
// and empties it. Each frame ends with ShowFrame; the last used frame calls
// _root.loadNext() and the frame 20 before it _root.BufferNext(), by which the
// course player chains section movies.
class SwfMovie
{
public:
    static constexpr int DEFAULT_RATE = 12;
    static constexpr int32_t DEFAULT_WIDTH_TWIPS = 11000;
    static constexpr int32_t DEFAULT_HEIGHT_TWIPS = 8000;
    static constexpr int BUFFER_NEXT_LEAD_FRAMES = 20;
    static constexpr int HEADER_RECT_MIN_BITS = 17;

    enum class Output
    {
        WithHeader,
        TagsOnly
    };

    SwfMovie();
    ~SwfMovie();
    SwfMovie(const SwfMovie&) = delete;
    SwfMovie& operator=(const SwfMovie&) = delete;

    void SetWidth(int32_t twips) { m_widthTwips = twips; }
    void SetHeight(int32_t twips) { m_heightTwips = twips; }
    void SetRate(int framesPerSecond) { m_rate = framesPerSecond; }
    int32_t GetWidth() const { return m_widthTwips; }
    int32_t GetHeight() const { return m_heightTwips; }
    int GetRate() const { return m_rate; }

    // Frame n, made on demand (a negative n means frame 0).
    SwfFrame& GetFrame(int n);
    // Frames written = max(frames used, frame count); the frames beyond the
    // used ones are bare ShowFrames.
    void SetFrameCount(int n) { m_frameCount = n < 0 ? 0 : n; }
    int GetFramesUsed() const { return m_framesUsed; }

    // The stream is not owned and must outlive Write.
    void SetSoundStream(ISwfSoundStream* stream, int startFrame, int startPosition);

    // Writes the file (replacing it as a whole), resets the character-id
    // counter and empties the movie. A file that cannot be written is
    // skipped; nothing is reported either way.
    void Write(const std::string& path);
    // The same into a caller's buffer, with the header or as the tags and the
    // End tag alone. The bytes are copied, so out does not depend on the movie.
    void WriteTo(SwfBuffer& out, Output form);

    // Placement registry, used by the characters.
    void AddPlacement(uint16_t characterId, SwfPlaceObject2Tag* place, uint16_t depthKey);
    SwfPlacement* LatestPlacement(uint16_t characterId);

private:
    void AssignDepths();
    void WriteTagList(SwfBuffer& out, std::vector<std::unique_ptr<SwfTag>>& generated, int& showFrames);
    void WriteMovie(SwfBuffer& out, Output form, std::vector<std::unique_ptr<SwfTag>>& generated);
    void Clear();

    std::vector<std::unique_ptr<SwfFrame>> m_frames;
    int m_framesUsed = 0;
    int m_frameCount = 0;
    int m_rate = DEFAULT_RATE;
    int32_t m_widthTwips = DEFAULT_WIDTH_TWIPS;
    int32_t m_heightTwips = DEFAULT_HEIGHT_TWIPS;
    ISwfSoundStream* m_soundStream = nullptr;
    int m_soundStartFrame = 0;
    int m_soundStartPosition = 0;
    bool m_soundEnabled = false;
    std::map<uint16_t, std::vector<SwfPlacement>> m_placements;
};
