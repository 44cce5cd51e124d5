#include "glimpse/swf/SwfMovie.h"

#include "glimpse/swf/ISwfSoundStream.h"
#include "glimpse/swf/SwfActions.h"
#include "glimpse/swf/SwfBits.h"
#include "glimpse/swf/SwfBuffer.h"
#include "glimpse/swf/SwfCharacterId.h"
#include "glimpse/swf/SwfControlTags.h"
#include "glimpse/swf/SwfFrame.h"
#include "glimpse/swf/SwfRect.h"
#include "glimpse/swf/SwfTrace.h"

#include "framework/system/AtomicFile.h"

#include <algorithm>

namespace {

constexpr uint8_t SWF_VERSION = 5;
constexpr int NEW_FRAMES_AHEAD = 8;
constexpr size_t SIGNATURE_BYTES = 4;

// "FWS" and the version: the SIGNATURE_BYTES before the file length.
void WriteSignature(SwfBuffer& out)
{
    out.WriteBytes("FWS", 3);
    out.WriteU8(SWF_VERSION);
}

} // namespace

SwfMovie::SwfMovie() = default;

SwfMovie::~SwfMovie() = default;

SwfFrame& SwfMovie::GetFrame(int n)
{
    if (n < 0)
        n = 0;
    size_t index = static_cast<size_t>(n);
    if (index >= m_frames.size()) {
        size_t grown = index + NEW_FRAMES_AHEAD;
        m_frames.reserve(grown);
        while (m_frames.size() < grown)
            m_frames.push_back(std::make_unique<SwfFrame>(*this));
    }
    m_framesUsed = std::max(m_framesUsed, n + 1);
    return *m_frames[index];
}

void SwfMovie::SetSoundStream(ISwfSoundStream* stream, int startFrame, int startPosition)
{
    m_soundStream = stream;
    m_soundStartFrame = startFrame;
    m_soundStartPosition = startPosition;
    m_soundEnabled = stream != nullptr;
}

void SwfMovie::AddPlacement(uint16_t characterId, SwfPlaceObject2Tag* place, uint16_t depthKey)
{
    m_placements[characterId].push_back({place, nullptr, depthKey});
}

SwfPlacement* SwfMovie::LatestPlacement(uint16_t characterId)
{
    auto found = m_placements.find(characterId);
    if (found == m_placements.end() || found->second.empty())
        return nullptr;
    return &found->second.back();
}

void SwfMovie::AssignDepths()
{
    // Ids in ascending order, each id's placements in placement order; a
    // stable sort by depth key keeps that order among equal keys.
    std::vector<SwfPlacement*> order;
    for (auto& [id, placements] : m_placements) {
        for (SwfPlacement& placement : placements)
            order.push_back(&placement);
    }
    SwfTrace("Depth sorting: %zu shapes\n", order.size());
    std::stable_sort(order.begin(), order.end(),
                     [](const SwfPlacement* a, const SwfPlacement* b) { return a->depthKey < b->depthKey; });
    for (size_t depth = 0; depth < order.size(); ++depth) {
        if (depth > 0xFFFF)
            SwfTrace("Depth sorting: depth %zu does not fit in 16 bits\n", depth);
        auto value = static_cast<uint16_t>(depth);
        if (order[depth]->place)
            order[depth]->place->SetDepth(value);
        if (order[depth]->remove)
            order[depth]->remove->SetDepth(value);
    }
    SwfTrace("Depth sorting: complete\n");
}

void SwfMovie::WriteTagList(SwfBuffer& out, std::vector<std::unique_ptr<SwfTag>>& generated, int& showFrames)
{
    auto emit = [&](const SwfTag& tag) {
        tag.Write(out);
        if (tag.IsShowFrame())
            ++showFrames;
    };
    auto emitGenerated = [&](std::unique_ptr<SwfTag> tag) {
        emit(*tag);
        generated.push_back(std::move(tag));
    };

    if (m_soundEnabled)
        m_soundStream->Rewind(m_soundStartPosition);
    for (int j = 0; j < m_framesUsed; ++j) {
        for (const auto& tag : m_frames[static_cast<size_t>(j)]->Tags())
            emit(*tag);
        if (m_soundEnabled && j >= m_soundStartFrame) {
            std::vector<std::unique_ptr<SwfTag>> soundTags;
            if (j == m_soundStartFrame)
                m_soundStream->WriteHead(soundTags);
            m_soundStream->WriteBlock(soundTags);
            for (auto& tag : soundTags)
                emitGenerated(std::move(tag));
        }
        int framesLeft = m_framesUsed - j;
        if (framesLeft == BUFFER_NEXT_LEAD_FRAMES)
            emitGenerated(SwfDoActionTag::CallRootMethod("BufferNext"));
        if (framesLeft == 1)
            emitGenerated(SwfDoActionTag::CallRootMethod("loadNext"));
        emitGenerated(std::make_unique<SwfShowFrameTag>());
    }
    for (int j = m_framesUsed; j < m_frameCount; ++j)
        emitGenerated(std::make_unique<SwfShowFrameTag>());
    SwfEndTag().Write(out);
}

void SwfMovie::WriteMovie(SwfBuffer& out, Output form, std::vector<std::unique_ptr<SwfTag>>& generated)
{
    AssignDepths();
    SwfBuffer tags;
    int showFrames = 0;
    WriteTagList(tags, generated, showFrames);

    if (form == Output::WithHeader) {
        // The frame RECT takes at least 17 bits a value, more when the size
        // needs them, so the header is 22 bytes for every size up to 65535
        // twips and a little longer beyond.
        SwfBuffer rest;
        SwfRect(0, 0, m_widthTwips, m_heightTwips).Write(rest, HEADER_RECT_MIN_BITS);
        rest.WriteU8(0);
        rest.WriteU8(static_cast<uint8_t>(m_rate));
        if (showFrames > 0xFFFF)
            SwfTrace("Write: %d frames do not fit in 16 bits\n", showFrames);
        rest.WriteU16(static_cast<uint16_t>(showFrames));

        WriteSignature(out);
        size_t fileLength = SIGNATURE_BYTES + sizeof(uint32_t) + rest.Size() + tags.Size();
        out.WriteU32(static_cast<uint32_t>(fileLength));
        out.AppendBuffer(rest);
    }
    out.AppendBuffer(tags);
}

void SwfMovie::Write(const std::string& path)
{
    // The buffer references data owned by the frames and the generated tags,
    // so it is flattened before either goes away.
    std::vector<std::unique_ptr<SwfTag>> generated;
    SwfBuffer file;
    WriteMovie(file, Output::WithHeader, generated);
    if (!CAtomicFile::Save(path, file.ToString()))
        SwfTrace("Write: cannot write %s\n", path.c_str());
    ResetCharacterIds();
    Clear();
}

void SwfMovie::WriteTo(SwfBuffer& out, Output form)
{
    std::vector<std::unique_ptr<SwfTag>> generated;
    SwfBuffer movie;
    WriteMovie(movie, form, generated);
    std::vector<uint8_t> bytes = movie.ToBytes();
    out.WriteBytes(bytes.data(), bytes.size());
    ResetCharacterIds();
    Clear();
}

void SwfMovie::Clear()
{
    m_placements.clear();
    m_frames.clear();
    m_framesUsed = 0;
    m_frameCount = 0;
}
