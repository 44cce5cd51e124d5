#include "glimpse/swf/SwfFrame.h"

#include "glimpse/swf/SwfActions.h"
#include "glimpse/swf/SwfCharacter.h"
#include "glimpse/swf/SwfControlTags.h"
#include "glimpse/swf/SwfRgb.h"

SwfFrame::SwfFrame(SwfMovie& movie) : m_movie(movie) {}

SwfFrame::~SwfFrame() = default;

void SwfFrame::PlaceObject(SwfCharacter& character)
{
    character.Place(*this, m_movie);
}

void SwfFrame::RemoveObject(SwfCharacter& character)
{
    character.Remove(*this, m_movie);
}

size_t SwfFrame::AddTag(std::unique_ptr<SwfTag> tag)
{
    if (tag)
        m_tags.push_back(std::move(tag));
    return m_tags.size();
}

size_t SwfFrame::SetBackgroundColor(uint32_t color)
{
    return AddTag(std::make_unique<SwfSetBackgroundColorTag>(SwfRgb::FromBgr(color)));
}

size_t SwfFrame::AddDoAction(const std::function<void(SwfDoActionTag&)>& source)
{
    auto tag = std::make_unique<SwfDoActionTag>();
    if (source)
        source(*tag);
    return AddTag(std::move(tag));
}
