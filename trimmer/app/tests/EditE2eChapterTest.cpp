// Records the chapter of the whole-edit tests once for a test run: CTest runs
// it as the fixture those tests require (trimmer/app/CMakeLists.txt), beside
// other tests, since it holds none of their locks.
#include "trimmer/app/tests/EditE2eChapter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(TrimmerEditE2eChapter, TheScreenRecorderRecordsTheChapterTheEditTestsCut)
{
    const std::string folder = EDIT_E2E_CHAPTER_DIR;
    const std::string partial = folder + ".partial";
    fs::remove_all(folder);
    fs::remove_all(partial);
    fs::create_directories(partial);
    std::string error;
    ASSERT_TRUE(RecordEditE2eChapter(partial, &error)) << error;
    // Whole or not at all: the tests find the folder only once it is complete.
    fs::rename(partial, folder);
    EXPECT_EQ(RecordedEditE2eChapter(), folder);
}

} // namespace
