// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The test helpers' way to a compositor's global of one interface: the
// connection named by WAYLAND_DISPLAY and that global bound at the version
// asked, or a message on standard error naming the helper and why not.
// Depends on libwayland-client.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace flyby::test {

struct WaylandGlobal {
    wl_display* display = nullptr;
    wl_proxy* global = nullptr;  // null when there is none of that interface at that version
};

namespace detail {

struct Wanted {
    const wl_interface* interface;
    std::uint32_t version;
    wl_proxy* bound = nullptr;
};

inline void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                   std::uint32_t version)
{
    auto* wanted = static_cast<Wanted*>(data);
    if (wanted->bound == nullptr && std::strcmp(interface, wanted->interface->name) == 0 &&
        version >= wanted->version)
        wanted->bound = static_cast<wl_proxy*>(wl_registry_bind(registry, name, wanted->interface, wanted->version));
}
inline void globalRemove(void*, wl_registry*, std::uint32_t) {}
inline const wl_registry_listener registryListener = {global, globalRemove};

}  // namespace detail

// The global, bound; display is null when there is no compositor.
inline WaylandGlobal bindWaylandGlobal(const char* helper, const wl_interface& interface, std::uint32_t version)
{
    WaylandGlobal result;
    result.display = wl_display_connect(nullptr);
    if (result.display == nullptr) {
        std::fprintf(stderr, "%s: cannot connect to the compositor\n", helper);
        return result;
    }
    detail::Wanted wanted{&interface, version};
    wl_registry* registry = wl_display_get_registry(result.display);
    wl_registry_add_listener(registry, &detail::registryListener, &wanted);
    wl_display_roundtrip(result.display);
    result.global = wanted.bound;
    if (result.global == nullptr)
        std::fprintf(stderr, "%s: the compositor offers this program no %s of version %u\n", helper,
                     interface.name, version);
    return result;
}

}  // namespace flyby::test
