#pragma once

#include <pugixml.hpp>

// The slide elements of a chapter's presentation XML: the nodes of
// "/presentation/slides/slide", in document order. Slide elements anywhere
// else (another root, a nested list) are not the chapter's slides.
pugi::xpath_node_set SelectSlideNodes(const pugi::xml_document& presentation);
