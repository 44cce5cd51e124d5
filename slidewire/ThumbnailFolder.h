#pragma once

#include <optional>
#include <string>

// The folder the slide pictures go to: "tavroppt" in the user's private
// temporary folder (the folder the recorder copies them from). It is asked
// for when a show begins; until then, or when the private folder is refused
// (a planted folder), no folder is known, slides are not exported and a show
// end deletes nothing.
class CThumbnailFolder
{
public:
    static constexpr const char* NAME = "tavroppt";

    // Asks for the folder, creating it; false (and no folder known) when it
    // is refused.
    bool Prepare();
    bool IsKnown() const { return m_path.has_value(); }
    const std::optional<std::string>& Path() const { return m_path; }

    // "<folder>/<index>.jpg"; empty while no folder is known.
    std::string PictureFor(int index) const;

    // Deletes every entry of the folder that is not a folder itself; links
    // are removed, never followed, and sub-folders stay. Does nothing while
    // no folder is known.
    void Clear() const;

private:
    std::optional<std::string> m_path;
};
