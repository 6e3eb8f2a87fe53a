// Whether Qt can start: it takes the first of the platforms QT_QPA_PLATFORM
// lists (xcb without it) that opens, and aborts the program when none does.
#include "Toolkit.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <sstream>

namespace {

bool XServerReachable() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

bool Opens(const String& platform) {
    if (platform.starts_with("xcb")) return XServerReachable();
    if (platform.starts_with("wayland")) {
        const char* display = std::getenv("WAYLAND_DISPLAY");
        return display && *display;
    }
    // offscreen, minimal, vnc and the like draw where no display is.
    return true;
}

}  // namespace

bool DisplayAvailable() {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    std::istringstream platforms(chosen && *chosen ? chosen : "xcb");
    for (String platform; std::getline(platforms, platform, ';');)
        if (Opens(platform)) return true;
    return false;
}
