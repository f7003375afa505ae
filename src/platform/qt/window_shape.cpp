/*
 * Finds a compositor by asking the X server who owns a per-screen selection, and turns a rounded
 * rectangle into a region of whole pixels. On xcb the question costs up to two blocking round
 * trips each time and nothing is cached, so an answer holds only for the moment it was given.
 */
#include "platform/qt/window_shape.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QPolygon>
#include <cstdlib>
#include <string>
#include <xcb/xcb.h>

namespace platform::qt {
namespace {

// The screen number of DISPLAY ("host:0.1" is screen 1), 0 when it names none.
int displayScreen() {
    const char* display = std::getenv("DISPLAY");
    if (!display) return 0;
    const std::string text = display;
    const auto colon = text.rfind(':');
    // Searching from the colon skips dots in the host name: "my.host:0.1" finds the dot before the
    // 1, and "my.host:0" finds none.
    const auto dot = text.find('.', colon == std::string::npos ? 0 : colon);
    if (dot == std::string::npos) return 0;
    return std::atoi(text.c_str() + dot + 1);
}

bool x11HasCompositor() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return false;
    xcb_connection_t* connection = x11->connection();
    const std::string name = "_NET_WM_CM_S" + std::to_string(displayScreen());
    // The 1 asks for an existing atom only, so the query does not create the name on the server.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr);
    if (!atom) return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    // An atom that does not exist yet has never been claimed.
    if (selection == XCB_ATOM_NONE) return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (!owner) return false;
    const bool owned = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

} // namespace

bool screenHasCompositor() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) return x11HasCompositor();
    return true;
}

QRegion roundedOutlineMask(QSize size, double radius) {
    if (size.isEmpty()) return {};
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, size.width(), size.height()), radius, radius);
    // The corner curves become line segments rounded to whole pixels, since a region has no
    // partial coverage.
    return QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill);
}

} // namespace platform::qt
