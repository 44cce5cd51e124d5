#include "lectern/core/PresentationSlides.h"

pugi::xpath_node_set SelectSlideNodes(const pugi::xml_document& presentation)
{
    // Compiled once: the query is the same for every document.
    static const pugi::xpath_query query("/presentation/slides/slide");
    return query.evaluate_node_set(presentation);
}
