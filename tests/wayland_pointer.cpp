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

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The device. Its requests are left undescribed: none is sent; it ends with
// the connection.
const wl_interface virtualPointer = {"zwlr_virtual_pointer_v1", 1, 0, nullptr, 0, nullptr};
const wl_interface* createTypes[] = {&wl_seat_interface, &virtualPointer};
const wl_message managerRequests[] = {{"create_virtual_pointer", "?on", createTypes}};
const wl_interface manager = {"zwlr_virtual_pointer_manager_v1", 1, 1, managerRequests, 0, nullptr};

struct Globals {
    wl_proxy* manager = nullptr;
};

void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    if (std::strcmp(interface, manager.name) == 0)
        static_cast<Globals*>(data)->manager =
            static_cast<wl_proxy*>(wl_registry_bind(registry, name, &manager, 1));
}
void globalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener registryListener = {global, globalRemove};

}  // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "wayland_pointer: cannot connect to the compositor\n");
        return 69;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (globals.manager == nullptr) {
        std::fprintf(stderr, "wayland_pointer: the compositor offers no virtual pointers\n");
        return 69;
    }
    // A null seat is the compositor's default one.
    wl_proxy* device = wl_proxy_marshal_constructor(globals.manager, 0, &virtualPointer, nullptr, nullptr);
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
