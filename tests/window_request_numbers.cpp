// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// window_request_numbers: writes requests past XCB through the X11 way's
// request writer on an XCB connection to $DISPLAY, well past the 16-bit
// wrap of the protocol's numbers, with XCB's own requests between, and
// checks that each write's number is the one the server gives back: a
// request made to fail (FreeGC of no GC) must come back as an error with
// that number, and XCB's own requests must still get their replies.
// Half the rounds shrink the socket's send buffer below a write, so that
// the socket takes only part of a write and XCB writes the rest.
// Prints what went wrong and exits 1, else exits 0; 2 when no X server.

#include <sys/socket.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "displays/window/window_x11_requests.hpp"

namespace {

constexpr std::uint32_t noOperation = 127u | 1u << 16;  // NoOperation, one word
constexpr std::uint8_t freeGc = 60;

// The error the server gives for `request`, read from the connection.
bool errorComesBack(xcb_connection_t* connection, std::uint64_t request)
{
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const bool error = event->response_type == 0;
        const std::uint32_t number = event->full_sequence;
        std::free(event);
        if (error) {
            if (number == static_cast<std::uint32_t>(request))
                return true;
            std::fprintf(stderr, "an error came back for request %u, not %u\n", number,
                         static_cast<std::uint32_t>(request));
            return false;
        }
    }
    std::fprintf(stderr, "the connection was lost\n");
    return false;
}

bool xcbStillAnswered(xcb_connection_t* connection)
{
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    std::free(reply);
    if (reply == nullptr)
        std::fprintf(stderr, "XCB's own request got no reply\n");
    return reply != nullptr;
}

}  // namespace

int main()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "window_request_numbers: no X server\n");
        xcb_disconnect(connection);
        return 2;
    }
    bool good = true;
    {
        flyby::window::x11::RequestWriter writer(connection);
        std::array<std::uint32_t, 3000> batch;
        batch.fill(noOperation);
        const int socket = xcb_get_file_descriptor(connection);
        int usualBuffer = 0;
        socklen_t size = sizeof usualBuffer;
        getsockopt(socket, SOL_SOCKET, SO_SNDBUF, &usualBuffer, &size);
        usualBuffer /= 2;  // the kernel gives back twice what it was set to, and doubles what it is set to
        // 70 rounds of 3,000 requests: 210,000 in all, three wraps.
        for (int round = 0; round < 70 && good; ++round) {
            const int buffer = round % 2 == 0 ? usualBuffer : 1024;  // the kernel makes it some 4 KB at least
            setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
            // Three writes, or with the small buffer one of 12 KB, which it cuts.
            const int writes = round % 2 == 0 ? 3 : 1;
            const std::span<const std::uint32_t> each = std::span(batch).first(batch.size() / writes);
            for (int i = 0; i < writes; ++i)
                good = good && writer.write(std::as_bytes(each), static_cast<int>(each.size())) != 0;
            const std::array<std::uint32_t, 2> failing{freeGc | 2u << 16, 0};  // no GC has the id 0
            const std::uint64_t last = writer.write(std::as_bytes(std::span(failing)), 1);
            good = good && last != 0 && errorComesBack(connection, last);
            if (round % 10 == 9)  // XCB takes the socket back for a request of its own
                good = good && xcbStillAnswered(connection);
        }
    }
    good = good && xcbStillAnswered(connection);
    xcb_disconnect(connection);
    return good ? 0 : 1;
}
