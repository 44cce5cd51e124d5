#include "glimpse/swf/SwfCharacter.h"

#include "glimpse/swf/SwfControlTags.h"
#include "glimpse/swf/SwfFrame.h"
#include "glimpse/swf/SwfMovie.h"

void SwfCharacter::Remove(SwfFrame& frame, SwfMovie& movie)
{
    if (m_id < 0)
        return;
    auto id = static_cast<uint16_t>(m_id);
    SwfPlacement* placement = movie.LatestPlacement(id);
    if (!placement || !placement->place || placement->remove)
        return;
    auto tag = std::make_unique<SwfRemoveObjectTag>(id, 0);
    placement->remove = tag.get();
    frame.AddTag(std::move(tag));
}

void SwfCharacter::PlaceDefined(SwfFrame& frame, SwfMovie& movie)
{
    if (m_id < 0)
        return;
    auto id = static_cast<uint16_t>(m_id);
    auto tag = std::make_unique<SwfPlaceObject2Tag>(m_depthKey);
    tag->SetCharacter(id);
    if (HasTransform()) {
        if (std::optional<SwfMatrix> matrix = GetTransformMatrix())
            tag->SetMatrix(*matrix);
    }
    SwfPlaceObject2Tag* place = tag.get();
    frame.AddTag(std::move(tag));
    movie.AddPlacement(id, place, m_depthKey);
}

void SwfCharacter::MarkDefined(uint16_t id)
{
    m_id = id;
    m_defined = true;
}
