#pragma once

#include "glimpse/swf/SwfMatrix.h"

#include <cstdint>
#include <optional>

class SwfFrame;
class SwfMovie;

// Base of the displayable characters. A character defines itself (adds its
// definition tags to a frame) on its first Place and then places itself with
// a PlaceObject2 at its depth key; the movie turns depth keys into real
// depths when it writes the file. Higher keys lie in front.
class SwfCharacter
{
public:
    static constexpr uint16_t DEFAULT_DEPTH_KEY = 1;

    virtual ~SwfCharacter() = default;
    virtual void Place(SwfFrame& frame, SwfMovie& movie) = 0;
    // Removes the latest placement, once: adds a RemoveObject to frame when
    // that placement has none yet.
    virtual void Remove(SwfFrame& frame, SwfMovie& movie);
    virtual bool HasTransform() const { return false; }
    virtual std::optional<SwfMatrix> GetTransformMatrix() const { return std::nullopt; }

    void SetDepthKey(uint16_t key) { m_depthKey = key; }
    uint16_t GetDepthKey() const { return m_depthKey; }
    // With define-only set, Place adds the definition but no PlaceObject2.
    void SetDefineOnly(bool defineOnly) { m_defineOnly = defineOnly; }
    bool IsDefined() const { return m_defined; }
    // The character id, -1 until the character is defined.
    int32_t GetId() const { return m_id; }

protected:
    // The placing step every Place ends with: a PlaceObject2 with the
    // character and its transform, registered with the depth key.
    void PlaceDefined(SwfFrame& frame, SwfMovie& movie);
    void MarkDefined(uint16_t id);
    void ClearDefined() { m_defined = false; }
    bool IsDefineOnly() const { return m_defineOnly; }

private:
    uint16_t m_depthKey = DEFAULT_DEPTH_KEY;
    bool m_defined = false;
    bool m_defineOnly = false;
    int32_t m_id = -1;
};
