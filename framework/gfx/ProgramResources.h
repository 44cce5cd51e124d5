#pragma once

#include "framework/gfx/Image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The resources embedded in the program and its libraries, found by a type
// name ("PNG") and a numeric id. The build embeds them with
// tavro_add_resources (cmake/TavroResources.cmake); they need no file beside
// the program.
class CProgramResources
{
public:
    // The resource's bytes; false when there is no such resource.
    static bool Read(const std::string& type, unsigned id, std::vector<std::uint8_t>& bytes);
    // A new image decoded from the resource, with its colour profile applied
    // (converted to sRGB); null when the resource is missing or no picture.
    static std::unique_ptr<CImage> LoadImage(const std::string& type, unsigned id);
};
