#include "glimpse/DesktopWindows.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

bool CDesktopWindows::Enumerate(const std::function<void(std::uint32_t window)>& visit)
{
    int screenNumber = 0;
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, &screenNumber),
                                                                            &xcb_disconnect);
    if (!connection || xcb_connection_has_error(connection.get()) != 0)
        return false;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return false;
    const xcb_query_tree_cookie_t cookie = xcb_query_tree(connection.get(), screens.data->root);
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(connection.get(), cookie, nullptr), &std::free);
    if (!tree)
        return false;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i)
        visit(children[i]);
    return true;
}
