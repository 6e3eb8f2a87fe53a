/*
 * Asks an X server for the text of a selection and waits a limited time for the owner's answer. A
 * request names a small window and a property on it; the owner puts the text there and sends a
 * notice, after which the text is read and the window destroyed. The connection and the atoms are
 * set up once and used by every request.
 */
#include "Selections.h"

#include <poll.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

// xcb allocates replies with malloc, so they have to be released with free, not delete.
struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, Free>;

}  // namespace

TSelectionClient::TSelectionClient(const std::string& display) : connection(xcb_connect(display.c_str(), nullptr)) {
    if (xcb_connection_has_error(connection)) {
        // xcb_connect returns an object even on failure, and it must be released here because the
        // destructor does not run when a constructor throws.
        xcb_disconnect(connection);
        throw std::runtime_error("cannot connect to the X server " + display);
    }
    root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    utf8 = Atom("UTF8_STRING");
    property = Atom("QB_SELECTION_TEXT");
}

TSelectionClient::~TSelectionClient() { xcb_disconnect(connection); }

xcb_atom_t TSelectionClient::Atom(const std::string& name) {
    // The 0 asks the server to create the atom if it does not exist yet. Each call waits for a
    // reply from the server.
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Each request has a window of its own, so that a late answer to an earlier
// one is never taken for the answer to this one.
std::optional<std::string> TSelectionClient::Text(const std::string& selection, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_convert_selection(connection, window, Atom(selection), utf8, property, XCB_CURRENT_TIME);
    // Requests sit in a buffer until flushed; without this the loop could wait for an answer to a
    // request never sent.
    xcb_flush(connection);
    std::optional<std::string> text;
    bool answered = false;
    while (!answered) {
        // The time left is worked out anew each round, so unrelated events cannot stretch the wait
        // past the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
        // Takes every queued event, since one read from the socket can bring in several and poll
        // would not report those already read.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
            // The mask drops the bit that marks events sent by another client, as selection
            // answers usually are.
            if ((event->response_type & 0x7F) == XCB_SELECTION_NOTIFY && notify->requestor == window) {
                answered = true;
                // No property means that the owner refused: the wait ends and the result stays
                // empty. An empty text, by contrast, is returned as a string of length 0.
                if (notify->property != XCB_ATOM_NONE) {
                    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
                        connection, xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                        nullptr));
                    if (reply)
                        text.emplace(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                     static_cast<size_t>(xcb_get_property_value_length(reply.get())));
                }
            }
            std::free(event);
        }
        // A broken connection would make poll return at once, and the loop would spin until the
        // deadline.
        if (xcb_connection_has_error(connection)) break;
    }
    xcb_destroy_window(connection, window);
    xcb_flush(connection);
    return text;
}
