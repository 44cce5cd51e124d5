#include "tests/support/PrivateDisplay.h"

#include "tests/support/WaitFor.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace std::chrono_literals;

struct ConnectionCloser
{
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionCloser>;

Connection Connect(const std::string& display)
{
    Connection connection(xcb_connect(display.c_str(), nullptr));
    if (xcb_connection_has_error(connection.get()) != 0)
        return nullptr;
    return connection;
}

xcb_atom_t Atom(xcb_connection_t* connection, const std::string& name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return atom;
}

std::vector<xcb_window_t> Children(xcb_connection_t* connection, xcb_window_t window)
{
    std::vector<xcb_window_t> children;
    xcb_query_tree_reply_t* reply = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (reply != nullptr) {
        const xcb_window_t* list = xcb_query_tree_children(reply);
        children.assign(list, list + xcb_query_tree_children_length(reply));
    }
    free(reply);
    return children;
}

std::string WindowName(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256), nullptr);
    std::string name;
    if (reply != nullptr)
        name.assign(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    free(reply);
    return name;
}

} // namespace

bool CPrivateDisplay::Start()
{
    return m_server.Start(24, {}, 1024, 768) && WaitFor([&] { return Connect(Name()) != nullptr; }, 10s);
}

bool CPrivateDisplay::StartTrayHost()
{
    if (Name().empty() || !m_tray.Start({"trayer", "--edge", "top", "--align", "left", "--widthtype", "request",
                                         "--height", "32", "--expand", "false"},
                                        Environment({"NO_AT_BRIDGE=1"}), m_tree.PathOf("trayer.log")))
        return false;
    Connection connection = Connect(Name());
    if (connection == nullptr)
        return false;
    const xcb_atom_t selection = Atom(connection.get(), "_NET_SYSTEM_TRAY_S0");
    return WaitFor(
        [&] {
            xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
                connection.get(), xcb_get_selection_owner(connection.get(), selection), nullptr);
            const bool owned = reply != nullptr && reply->owner != XCB_WINDOW_NONE;
            free(reply);
            return owned;
        },
        10s);
}

std::vector<std::string> CPrivateDisplay::Environment(const std::vector<std::string>& extra) const
{
    std::vector<std::string> environment = CTestChildProcess::EnvironmentWith(extra);
    for (auto it = environment.begin(); it != environment.end();) {
        const bool drop = it->rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0 || it->rfind("WAYLAND_DISPLAY=", 0) == 0 ||
                          it->rfind("QT_QPA_PLATFORM=", 0) == 0 || it->rfind("DISPLAY=", 0) == 0;
        it = drop ? environment.erase(it) : it + 1;
    }
    environment.push_back("DISPLAY=" + Name());
    return environment;
}

std::vector<CPrivateDisplay::IconPlace> CPrivateDisplay::TrayIcons() const
{
    std::vector<IconPlace> icons;
    Connection connection = Connect(Name());
    if (connection == nullptr)
        return icons;
    xcb_connection_t* c = connection.get();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // trayer's panel holds one socket window per icon; an icon embedded in
    // it is the socket's child.
    for (xcb_window_t panel : Children(c, root)) {
        if (WindowName(c, panel) != "panel")
            continue;
        for (xcb_window_t socket : Children(c, panel)) {
            for (xcb_window_t icon : Children(c, socket)) {
                // Only an icon the tray has mapped takes clicks.
                xcb_get_window_attributes_reply_t* attributes =
                    xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, icon), nullptr);
                const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
                free(attributes);
                if (!viewable)
                    continue;
                xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, icon), nullptr);
                xcb_translate_coordinates_reply_t* origin =
                    xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, icon, root, 0, 0), nullptr);
                if (geometry != nullptr && origin != nullptr && geometry->width > 1 && geometry->height > 1)
                    icons.push_back({origin->dst_x, origin->dst_y, geometry->width, geometry->height});
                free(geometry);
                free(origin);
            }
        }
    }
    return icons;
}

bool CPrivateDisplay::Xdotool(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return CTestChildProcess::Run(argv, m_tree.PathOf("xdotool.log"), 10s, {"DISPLAY=" + Name()}) == 0;
}
