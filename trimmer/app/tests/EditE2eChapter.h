#pragma once

#include <string>

// The chapter the whole-edit tests cut: half a minute of a test picture
// recorded by the screen recorder, a camera recording made like the camera
// recorder's and a presentation with five slides, as <root>/001/Flarebox.
// Recording it takes its length in real time, so a CTest fixture records it
// once into EDIT_E2E_CHAPTER_DIR for every edit test of a run.
constexpr int EDIT_E2E_CHAPTER_SECONDS = 30;

// Records the chapter below root (which must exist). False with the reason
// in *error.
bool RecordEditE2eChapter(const std::string& root, std::string* error);

// The fixture's chapter folder (holding 001/) when the fixture recorded it
// after this test program was built, else empty: a test program run on its
// own, or rebuilt since, records a chapter of its own.
std::string RecordedEditE2eChapter();
