// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// A window SDL makes no EGL surface for (window_without_egl.hpp): the
// choice, and where the Vulkan stand-in is looked for. Depends on SDL2.

#include "displays/window/window_without_egl.hpp"

#include <SDL_vulkan.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <optional>

namespace flyby::window {

namespace {

// SDL's Wayland driver before 2.30 loads EGL for any window that is not a
// Vulkan one; from 2.30 on only for an OpenGL window.
bool sdlLoadsEglForEveryWindow()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string_view(driver) != "wayland")
        return false;
    SDL_version version{};
    SDL_GetVersion(&version);
    return version.major == 2 && version.minor < 30;
}

// The running program's own path, empty where it cannot be read.
std::string executablePath()
{
    std::array<char, 4096> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return length > 0 ? std::string(path.data(), static_cast<std::size_t>(length)) : std::string();
}

// The first candidate that is a regular file; empty when none is.
std::string findStandIn()
{
    for (const std::string& path :
         standInCandidates(executablePath(), FLYBY_STAND_IN_NAME, FLYBY_PROGRAM_DIRS, FLYBY_STAND_IN_DIR)) {
        struct stat status{};
        if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            return path;
    }
    return {};
}

// The install prefix of a program in `folder`: `folder` less the folder of
// programs, among `programDirs` (each relative to the prefix, ':' between),
// that it ends with; none when it is in none of them.
std::optional<std::string_view> installPrefix(std::string_view folder, std::string_view programDirs)
{
    while (!programDirs.empty()) {
        const std::size_t colon = programDirs.find(':');
        const std::string_view dir = programDirs.substr(0, colon);
        programDirs = colon == std::string_view::npos ? std::string_view() : programDirs.substr(colon + 1);
        if (!dir.empty() && dir.front() != '/' && folder.size() > dir.size() && folder.ends_with(dir) &&
            folder[folder.size() - dir.size() - 1] == '/')
            return folder.substr(0, folder.size() - dir.size() - 1);
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> standInCandidates(std::string_view executable, std::string_view name,
                                           std::string_view programDirs, std::string_view libraryDir)
{
    std::vector<std::string> candidates;
    const std::size_t slash = executable.rfind('/');
    if (executable.empty() || executable.front() != '/')
        return candidates;
    const std::string_view folder = executable.substr(0, slash);  // "" for a program in "/"
    const auto in = [name](std::string_view dir) { return std::string(dir) + "/" + std::string(name); };
    candidates.push_back(in(folder));
    if (!libraryDir.empty() && libraryDir.front() == '/') {
        candidates.push_back(in(libraryDir));  // GNUInstallDirs allows a folder outside the prefix
        return candidates;
    }
    if (const std::optional<std::string_view> prefix = installPrefix(folder, programDirs))
        candidates.push_back(in(std::string(*prefix) + "/" + std::string(libraryDir)));
    return candidates;
}

SDL_Window* createWindowWithoutEgl(const char* title, int x, int y, int width, int height, Uint32 flags)
{
    if (sdlLoadsEglForEveryWindow()) {
        // SDL takes a loader loaded before the window as the window's own;
        // the window holds a reference of its own, so this one is given
        // back at once and the stand-in goes with the last such window.
        if (const std::string standIn = findStandIn(); !standIn.empty() && SDL_Vulkan_LoadLibrary(standIn.c_str()) == 0) {
            SDL_Window* window = SDL_CreateWindow(title, x, y, width, height, flags | SDL_WINDOW_VULKAN);
            SDL_Vulkan_UnloadLibrary();
            if (window != nullptr)
                return window;
        }
    }
    return SDL_CreateWindow(title, x, y, width, height, flags);
}

}  // namespace flyby::window
