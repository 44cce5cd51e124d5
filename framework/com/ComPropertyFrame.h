#pragma once

#include "framework/com/ComTypes.h"

#include <string>

class CWnd;
class IUnknown;

// Shows the property pages that object names (ISpecifyPropertyPages) in a
// modal frame over parent: one tab a page, OK applies every page, Cancel
// drops the edits. Page classes are looked up in the calling library first,
// then in the registry. S_OK when the frame ran.
HRESULT OleCreatePropertyFrame(CWnd* parent, const std::string& caption, IUnknown* object);
