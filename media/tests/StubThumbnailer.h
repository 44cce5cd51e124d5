#pragma once

#include "media/IScreenThumbnailer.h"

#include "tests/support/TempTree.h"

#include <fstream>
#include <string>
#include <vector>

// Remembers every picture asked for and writes a small marker file there.
class CStubThumbnailer final : public IScreenThumbnailer
{
public:
    bool CaptureScreenThumb(const std::string& path) override
    {
        m_paths.push_back(path);
        std::ofstream(path) << "jpeg";
        return true;
    }
    const std::vector<std::string>& Paths() const { return m_paths; }

private:
    std::vector<std::string> m_paths;
};
