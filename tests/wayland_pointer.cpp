// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// wayland_pointer: a virtual pointer on a wlroots compositor's default seat
// (the zwlr_virtual_pointer_manager_v1 global), so that a compositor with no
// input devices gives its clients a pointer, which `swaymsg seat seat0
// cursor move` then moves. Prints "ready" once the compositor has the
// device, and keeps it until standard input ends. Only the requests sent
// here are described: the device needs none of its own.

#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>

#include "support/wayland_global.hpp"

namespace {

// The device. Its requests are left undescribed: none is sent; it ends with
// the connection.
const wl_interface virtualPointer = {"zwlr_virtual_pointer_v1", 1, 0, nullptr, 0, nullptr};
const wl_interface* createTypes[] = {&wl_seat_interface, &virtualPointer};
const wl_message managerRequests[] = {{"create_virtual_pointer", "?on", createTypes}};
const wl_interface manager = {"zwlr_virtual_pointer_manager_v1", 1, 1, managerRequests, 0, nullptr};

}  // namespace

int main()
{
    const auto [display, pointers] = flyby::test::bindWaylandGlobal("wayland_pointer", manager, 1);
    if (pointers == nullptr)
        return 69;
    // A null seat is the compositor's default one.
    wl_proxy* device = wl_proxy_marshal_constructor(pointers, 0, &virtualPointer, nullptr, nullptr);
    if (device == nullptr || wl_display_roundtrip(display) < 0) {
        std::fprintf(stderr, "wayland_pointer: the compositor made no pointer\n");
        return 69;
    }
    std::puts("ready");
    std::fflush(stdout);
    char byte;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    wl_display_disconnect(display);
    return 0;
}
