// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The Vulkan stand-in as SDL's Wayland driver uses it (loaded, asked for
// its instance extensions through vkGetInstanceProcAddr), and where the
// window looks for it.

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "displays/window/window_without_egl.hpp"

namespace {

using namespace flyby::window;

struct ExtensionProperties {
    char extensionName[256];
    std::uint32_t specVersion;
};
using VoidFunction = void (*)();
using GetInstanceProcAddr = VoidFunction (*)(void*, const char*);
using EnumerateExtensions = std::int32_t (*)(const char*, std::uint32_t*, ExtensionProperties*);

class StandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        library_ = dlopen(FLYBY_STAND_IN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        getProcAddr_ = reinterpret_cast<GetInstanceProcAddr>(dlsym(library_, "vkGetInstanceProcAddr"));
        ASSERT_NE(getProcAddr_, nullptr);
        enumerate_ = reinterpret_cast<EnumerateExtensions>(
            getProcAddr_(nullptr, "vkEnumerateInstanceExtensionProperties"));
        ASSERT_NE(enumerate_, nullptr);
    }
    void TearDown() override
    {
        if (library_ != nullptr)
            dlclose(library_);
    }

    void* library_ = nullptr;
    GetInstanceProcAddr getProcAddr_ = nullptr;
    EnumerateExtensions enumerate_ = nullptr;
};

// SDL asks for the count, then for that many, and requires both surface
// extensions; a name that fills its array must still end with a zero.
TEST_F(StandIn, ListsTheSurfaceExtensionsSdlRequires)
{
    std::uint32_t count = 0;
    ASSERT_EQ(enumerate_(nullptr, &count, nullptr), 0);
    ASSERT_EQ(count, 2u);
    std::vector<ExtensionProperties> properties(count);
    std::memset(properties.data(), 0x7f, properties.size() * sizeof(ExtensionProperties));
    ASSERT_EQ(enumerate_(nullptr, &count, properties.data()), 0);
    ASSERT_EQ(count, 2u);
    std::vector<std::string> names;
    for (const ExtensionProperties& p : properties) {
        ASSERT_NE(std::memchr(p.extensionName, 0, sizeof p.extensionName), nullptr);
        names.emplace_back(p.extensionName);
        EXPECT_GT(p.specVersion, 0u);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"VK_KHR_surface", "VK_KHR_wayland_surface"}));
}

// Fewer places than extensions: as many as fit, and VK_INCOMPLETE; a layer
// asked for: VK_ERROR_LAYER_NOT_PRESENT, nothing written.
TEST_F(StandIn, AnswersShortArraysAndLayersAsVulkanSays)
{
    ExtensionProperties one[2]{};
    std::uint32_t count = 1;
    EXPECT_EQ(enumerate_(nullptr, &count, one), 5);
    EXPECT_EQ(count, 1u);
    EXPECT_STREQ(one[0].extensionName, "VK_KHR_surface");
    EXPECT_EQ(one[1].extensionName[0], '\0');
    count = 0;
    EXPECT_EQ(enumerate_("VK_LAYER_KHRONOS_validation", &count, nullptr), -6);
    EXPECT_EQ(count, 0u);
}

// It offers nothing else: no other command, none for an instance (there
// never is one), so nothing can be made through it.
TEST_F(StandIn, OffersNoOtherCommand)
{
    int instance = 0;
    for (const char* name : {"vkCreateInstance", "vkEnumerateInstanceVersion", "vkCreateWaylandSurfaceKHR", ""})
        EXPECT_EQ(getProcAddr_(nullptr, name), nullptr) << name;
    EXPECT_EQ(getProcAddr_(nullptr, nullptr), nullptr);
    EXPECT_EQ(getProcAddr_(&instance, "vkEnumerateInstanceExtensionProperties"), nullptr);
}

// Beside the program first; then the install's private folder, the prefix
// found from the folder of programs the program lies in.
TEST(StandInCandidates, BesideTheProgramThenInTheInstallOfItsFolder)
{
    const char* dirs = "bin:libexec/xscreensaver";
    struct Case {
        const char* executable;
        const char* libraryDir;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"/home/ann/flyby/build/flyby", "lib/flyby", {"/home/ann/flyby/build/s.so"}},
        {"/usr/bin/flyby", "lib/x86_64-linux-gnu/flyby",
         {"/usr/bin/s.so", "/usr/lib/x86_64-linux-gnu/flyby/s.so"}},
        {"/opt/flyby/libexec/xscreensaver/flyby-saver", "lib/flyby",
         {"/opt/flyby/libexec/xscreensaver/s.so", "/opt/flyby/lib/flyby/s.so"}},
        // A folder that only ends like a folder of programs is none.
        {"/usr/sbin/flyby", "lib/flyby", {"/usr/sbin/s.so"}},
        {"/usr/xscreensaver/flyby-saver", "lib/flyby", {"/usr/xscreensaver/s.so"}},
        // The prefix "/" itself.
        {"/bin/flyby", "lib/flyby", {"/bin/s.so", "/lib/flyby/s.so"}},
        {"/flyby", "lib/flyby", {"/s.so"}},
        // A library folder given outside the prefix is taken as it is.
        {"/usr/bin/flyby", "/srv/lib/flyby", {"/usr/bin/s.so", "/srv/lib/flyby/s.so"}},
        // No path read: nothing to try.
        {"", "lib/flyby", {}},
        {"flyby", "lib/flyby", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(standInCandidates(c.executable, "s.so", dirs, c.libraryDir), c.want) << c.executable;
}

}  // namespace
