// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// A stand-in for the Vulkan loader, loaded by SDL in its place and by
// nothing else. SDL 2.26 to 2.28 give every Wayland window that is not a
// Vulkan window an EGL surface, which loads Mesa and, through its software
// driver, LLVM, whose pages stay in the process for good; the window
// flagged as a Vulkan window is spared that. SDL then asks the loader only
// for its instance extensions and checks that VK_KHR_surface and
// VK_KHR_wayland_surface are among them: this library answers that
// question and no other. It creates nothing, and flyby never calls Vulkan,
// so no Vulkan driver is ever looked for.
// Only Vulkan's public ABI is used (the two entry points' signatures and
// the layout of VkExtensionProperties), declared here: no Vulkan headers.
// Depends on the C library alone.

#include <cstdint>
#include <cstring>

namespace {

// VkResult's values used here.
constexpr std::int32_t vkSuccess = 0;
constexpr std::int32_t vkIncomplete = 5;
constexpr std::int32_t vkErrorLayerNotPresent = -6;

// VkExtensionProperties: the name in a fixed array, then its version.
struct ExtensionProperties {
    char extensionName[256];
    std::uint32_t specVersion;
};

struct Extension {
    const char* name;
    std::uint32_t specVersion;
};

// The extensions SDL's Wayland driver requires, each with the revision
// number Vulkan's registry gives it now.
constexpr Extension extensions[] = {
    {"VK_KHR_surface", 25},
    {"VK_KHR_wayland_surface", 6},
};
constexpr std::uint32_t extensionCount = sizeof extensions / sizeof extensions[0];

// vkEnumerateInstanceExtensionProperties: the count when `properties` is
// null, else as many as fit, VK_INCOMPLETE when not all did. Layers: none.
std::int32_t enumerateInstanceExtensionProperties(const char* layerName, std::uint32_t* count,
                                                  ExtensionProperties* properties)
{
    if (layerName != nullptr)
        return vkErrorLayerNotPresent;
    if (properties == nullptr) {
        *count = extensionCount;
        return vkSuccess;
    }
    const std::uint32_t written = *count < extensionCount ? *count : extensionCount;
    for (std::uint32_t i = 0; i < written; ++i) {
        std::memset(properties[i].extensionName, 0, sizeof properties[i].extensionName);
        std::memcpy(properties[i].extensionName, extensions[i].name, std::strlen(extensions[i].name));
        properties[i].specVersion = extensions[i].specVersion;
    }
    *count = written;
    return written < extensionCount ? vkIncomplete : vkSuccess;
}

using VoidFunction = void (*)();

}  // namespace

// vkGetInstanceProcAddr: the one global command above, asked for without
// an instance; nothing else exists.
extern "C" __attribute__((visibility("default"))) VoidFunction vkGetInstanceProcAddr(void* instance, const char* name)
{
    if (instance == nullptr && name != nullptr && std::strcmp(name, "vkEnumerateInstanceExtensionProperties") == 0)
        return reinterpret_cast<VoidFunction>(&enumerateInstanceExtensionProperties);
    return nullptr;
}
