// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// A frame's requests written to an XCB connection in one call, made by the
// caller as the protocol lays them out, instead of one XCB call each (each
// takes XCB's lock, numbers the request and copies it into XCB's queue: a
// few hundred instructions a request, where a frame may send a hundred).
// XCB lends the socket for it (xcb_take_socket) and takes it back when it
// writes a request of its own. Depends on libxcb (xcbext.h).

#include <sys/uio.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace flyby::window::x11 {

class RequestWriter {
public:
    explicit RequestWriter(xcb_connection_t* connection) : connection_(connection) {}
    RequestWriter(const RequestWriter&) = delete;
    RequestWriter& operator=(const RequestWriter&) = delete;

    // Writes `count` whole requests, `bytes` and then `more` (in this
    // machine's order), and gives the number of the last; 0 when the
    // connection failed.
    std::uint64_t write(std::span<const std::byte> bytes, int count, std::span<const std::byte> more = {});

private:
    static void giveBack(void* writer);
    bool send(std::span<iovec> parts, std::uint64_t requests);

    xcb_connection_t* connection_;
    bool owned_ = false;         // the socket is lent to us
    std::uint64_t last_ = 0;     // the number of the last request written
    std::uint64_t unanswered_ = 0;  // requests written since the last that has a reply
};

}  // namespace flyby::window::x11
