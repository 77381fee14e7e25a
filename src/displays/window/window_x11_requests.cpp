// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// XCB numbers the replies and events it reads from the last one read, so
// it must read one at least every 65,536 requests and know where the lent
// socket's requests start: the first request written after each loan, and
// one in every 65,535 after that, is a GetInputFocus, whose reply XCB is
// told to throw away.
// A frame's requests go straight to the socket, which takes a few
// kilobytes at once: XCB's own write polls the socket for room first, a
// call into the kernel more a frame. What the socket does not take at once
// XCB writes, waiting for room and reading the server's output meanwhile.

#include "displays/window/window_x11_requests.hpp"

#include <sys/socket.h>
#include <sys/uio.h>
#include <xcb/xcbext.h>

#include <array>

namespace flyby::window::x11 {

namespace {

// GetInputFocus (opcode 43), a request of one word with a reply.
constexpr std::uint32_t answeredRequest = 43u | 1u << 16;
constexpr std::uint64_t mostUnanswered = (1u << 16) - 1;

// The parts after the first `bytes` of them, the part they end in cut.
std::span<iovec> after(std::span<iovec> parts, std::size_t bytes)
{
    while (!parts.empty() && bytes >= parts.front().iov_len) {
        bytes -= parts.front().iov_len;
        parts = parts.subspan(1);
    }
    if (!parts.empty()) {
        parts.front().iov_base = static_cast<std::byte*>(parts.front().iov_base) + bytes;
        parts.front().iov_len -= bytes;
    }
    return parts;
}

}  // namespace

// Never waits and never raises SIGPIPE: a full socket or a failed write
// leaves the rest to XCB, which waits, or finds the connection lost.
// When the socket took it all, XCB is given no bytes, only the count of
// requests: xcbext.h asks for a byte at least, but libxcb's write loops
// while parts remain and then counts the requests as written, and
// window_request_numbers checks the numbers that come back.
bool RequestWriter::send(std::span<iovec> parts, std::uint64_t requests)
{
    msghdr message{};
    message.msg_iov = parts.data();
    message.msg_iovlen = parts.size();
    const ssize_t written = sendmsg(xcb_get_file_descriptor(connection_), &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    const std::span<iovec> rest = after(parts, written > 0 ? static_cast<std::size_t>(written) : 0);
    return xcb_writev(connection_, rest.data(), static_cast<int>(rest.size()), requests) != 0;
}

void RequestWriter::giveBack(void* writer)
{
    // Everything was written as it came: nothing is left to flush.
    static_cast<RequestWriter*>(writer)->owned_ = false;
}

std::uint64_t RequestWriter::write(std::span<const std::byte> bytes, int count, std::span<const std::byte> more)
{
    if (bytes.empty() || count <= 0)
        return last_;
    if (!owned_) {
        if (xcb_take_socket(connection_, &RequestWriter::giveBack, this, 0, &last_) == 0)
            return 0;
        owned_ = true;
        unanswered_ = mostUnanswered;  // a reply is due at once
    }
    const bool answer = unanswered_ + static_cast<std::uint64_t>(count) >= mostUnanswered;
    std::array<iovec, 3> parts{{{const_cast<std::uint32_t*>(&answeredRequest), sizeof answeredRequest},
                                {const_cast<std::byte*>(bytes.data()), bytes.size()},
                                {const_cast<std::byte*>(more.data()), more.size()}}};
    const std::span<iovec> sent =
        std::span(parts).subspan(answer ? 0 : 1, (answer ? 2u : 1u) + (more.empty() ? 0u : 1u));
    const auto requests = static_cast<std::uint64_t>(count) + (answer ? 1 : 0);
    if (!send(sent, requests))
        return 0;
    if (answer) {
        xcb_discard_reply64(connection_, last_ + 1);
        unanswered_ = 0;
    }
    last_ += requests;
    unanswered_ += static_cast<std::uint64_t>(count);
    return last_;
}

}  // namespace flyby::window::x11
