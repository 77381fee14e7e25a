// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// kwin_fake_key: keys typed on KWin, which has no zwp_virtual_keyboard_v1,
// through its own fake input (the org_kde_kwin_fake_input global, version 4
// or later for keys). KWin offers that global only to a program that a
// desktop file in its service cache names with
// X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input. Prints "ready" once the
// device is there, then for each line of standard input presses and
// releases the evdev key code on it, and prints "typed" once KWin has read
// both. Only the requests sent here are described.

#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "support/wayland_global.hpp"

namespace {

constexpr std::uint32_t keysSince = 4;
enum Request : std::uint32_t { authenticate = 0, keyboardKey = 10 };
const wl_interface* noTypes[] = {nullptr, nullptr, nullptr};
const wl_message requests[] = {
    {"authenticate", "ss", noTypes},
    {"pointer_motion", "ff", noTypes},
    {"button", "uu", noTypes},
    {"axis", "uf", noTypes},
    {"touch_down", "2uff", noTypes},
    {"touch_motion", "2uff", noTypes},
    {"touch_up", "2u", noTypes},
    {"touch_cancel", "2", noTypes},
    {"touch_frame", "2", noTypes},
    {"pointer_motion_absolute", "3ff", noTypes},
    {"keyboard_key", "4uu", noTypes},
};
const wl_interface fakeInputInterface = {"org_kde_kwin_fake_input", keysSince, 11, requests, 0, nullptr};

}  // namespace

int main()
{
    const auto [display, fakeInput] = flyby::test::bindWaylandGlobal("kwin_fake_key", fakeInputInterface, keysSince);
    if (fakeInput == nullptr)
        return 69;
    // KWin takes the device's input only once it has been told who asks.
    wl_proxy_marshal(fakeInput, authenticate, "flyby tests", "keys for the window under test");
    if (wl_display_roundtrip(display) < 0) {
        std::fprintf(stderr, "kwin_fake_key: the compositor refused the fake input\n");
        return 69;
    }
    std::puts("ready");
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        const auto code = static_cast<std::uint32_t>(std::strtoul(line, nullptr, 10));
        wl_proxy_marshal(fakeInput, keyboardKey, code, 1u);
        wl_proxy_marshal(fakeInput, keyboardKey, code, 0u);
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "kwin_fake_key: the connection ended\n");
            return 69;
        }
        std::puts("typed");
        std::fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
