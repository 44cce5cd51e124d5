#pragma once

#include "framework/window/WindowTypes.h"

#include <QCursor>

#include <string>

// Cursors made from pictures. The standard cursors are LoadCursor(nullptr,
// IDC_...); a picture cursor gets a handle of its own, never reused, that
// SetCursor takes like a standard one. It lives until DestroyCursor (a
// window that still shows it keeps its shape). GUI thread only.
//
// Null when the picture does not load (through the path resolver) or the
// hot spot lies outside it.
HCURSOR CreateCursorFromFile(const std::string& path, int hotX, int hotY);
BOOL DestroyCursor(HCURSOR cursor);

// For the layer: the Qt cursor of a handle (the arrow for an unknown one).
QCursor CursorForHandle(HCURSOR cursor);
