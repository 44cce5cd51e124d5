#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class SwfCharacter;
class SwfDoActionTag;
class SwfMovie;
class SwfTag;

// One frame of a movie: the tags added to it, in order, owned by the frame.
// The movie ends each frame with ShowFrame when it writes the file.
class SwfFrame
{
public:
    explicit SwfFrame(SwfMovie& movie);
    ~SwfFrame();
    SwfFrame(const SwfFrame&) = delete;
    SwfFrame& operator=(const SwfFrame&) = delete;

    SwfMovie& Movie() { return m_movie; }

    // Lets the character define itself here when it is not yet defined, then
    // place itself (PlaceObject2) and register the placement with the movie.
    void PlaceObject(SwfCharacter& character);
    // Removes the character's latest placement, once.
    void RemoveObject(SwfCharacter& character);

    // Each returns the frame's tag count afterwards.
    size_t AddTag(std::unique_ptr<SwfTag> tag);
    // color is 0x00BBGGRR.
    size_t SetBackgroundColor(uint32_t color);
    // Makes an empty DoAction, lets source add its actions and appends it.
    size_t AddDoAction(const std::function<void(SwfDoActionTag&)>& source);

    const std::vector<std::unique_ptr<SwfTag>>& Tags() const { return m_tags; }

private:
    SwfMovie& m_movie;
    std::vector<std::unique_ptr<SwfTag>> m_tags;
};
