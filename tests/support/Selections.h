// Another client of an X server asking for the contents of its selections,
// as any program on the desktop does.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <optional>
#include <string>

class TSelectionClient {
public:
    // Throws std::runtime_error when it cannot connect to display.
    explicit TSelectionClient(const std::string& display);
    ~TSelectionClient();
    TSelectionClient(const TSelectionClient&) = delete;
    TSelectionClient& operator=(const TSelectionClient&) = delete;

    // The text its owner gives for selection ("PRIMARY", "CLIPBOARD"), or
    // none when the owner refuses or does not answer within timeout.
    std::optional<std::string> Text(const std::string& selection, std::chrono::milliseconds timeout);

private:
    xcb_connection_t* connection;
    xcb_window_t root;
    xcb_atom_t utf8, property;

    xcb_atom_t Atom(const std::string& name);
};
