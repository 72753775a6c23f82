#include "ui/window/window_manager_name.h"

#include <QGuiApplication>
#include <memory>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace flimbrel {

#if QT_CONFIG(xcb)
namespace {

using Reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const auto cookie = xcb_intern_atom(connection, 1, static_cast<uint16_t>(qstrlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

Reply property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    const auto cookie = xcb_get_property(connection, 0, window, name, type, 0, 1024);
    return Reply(xcb_get_property_reply(connection, cookie, nullptr), &std::free);
}

// The window a property of `window` names, if it names one. Only the id is read; the type it
// is stored as (WINDOW, as the convention has it) is not held against it.
xcb_window_t windowIn(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name)
{
    const Reply reply = property(connection, window, name, XCB_GET_PROPERTY_TYPE_ANY);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return xcb_window_t{XCB_WINDOW_NONE};
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

}  // namespace
#endif

QString windowManagerName()
{
#if QT_CONFIG(xcb)
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t manager = windowIn(connection, root, check);
    // A manager that has gone leaves the root naming a window that no longer names itself.
    if (manager == XCB_WINDOW_NONE || windowIn(connection, manager, check) != manager)
        return {};
    const Reply name =
        property(connection, manager, atom(connection, "_NET_WM_NAME"), atom(connection, "UTF8_STRING"));
    if (!name || name->format != 8)
        return {};
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.get())),
                             xcb_get_property_value_length(name.get()));
#else
    return {};
#endif
}

}  // namespace flimbrel
