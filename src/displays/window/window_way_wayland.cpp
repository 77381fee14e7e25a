// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The Wayland way to the window's pixels: wl_shm buffers (memfd) attached
// to SDL's own wl_surface, damaged by one rectangle around those painted
// (SDL 2 damages the whole buffer at each frame callback anyway), and
// painted again only after the compositor has released them. Up to three
// buffers, so that a frame need not wait for the compositor: a buffer
// handed out is brought up to what was shown last by copying the
// rectangles the others got since it was last shown.
// The buffers have the size SDL gives the drawable in pixels. SDL 2.26
// itself sets the surface's buffer scale, or, at a fractional output
// scale, a wp_viewport of its own (source the drawable, destination the
// window), so nothing of that is set here: a second viewport on a surface
// is a protocol error, and a buffer of any other size would be scaled.
// SDL 2.26 also loads EGL for every Wayland window that is not a Vulkan
// one (window_without_egl.hpp makes one where it can); where it did, once
// this way serves, nothing draws through it, and it is unloaded.
// The registry, the buffers and their release events live on an event
// queue of this file's own, so SDL's dispatching never sees them; SDL's
// pump reads the socket, and the release events it read are dispatched
// here when a buffer is wanted. Depends on SDL2 (its syswm header) and
// libwayland-client.

#include <SDL.h>
#include <SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <fcntl.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "displays/window/window_stale_areas.hpp"
#include "displays/window/window_way.hpp"

namespace flyby::window {

namespace {

// The 32-bit xRGB word in this machine's byte order, as wl_shm names it
// (its formats are little-endian).
constexpr std::uint32_t nativeXrgb =
    std::endian::native == std::endian::little ? WL_SHM_FORMAT_XRGB8888 : WL_SHM_FORMAT_BGRX8888;

constexpr int mostBuffers = 3;

struct ShmBuffer {
    wl_buffer* buffer = nullptr;
    std::uint32_t* pixels = nullptr;
    std::size_t bytes = 0;
    bool busy = false;  // attached and not yet released by the compositor
    // What the buffer shown last holds and this one does not.
    StaleAreas stale;
    bool staleAll = true;  // a new buffer: it misses everything

    void missed(const Rect& r)
    {
        if (!staleAll)
            stale.add(r);
    }
};

class WaylandWay final : public PixelWay {
public:
    WaylandWay(SDL_Window* window, wl_display* display, wl_surface* surface)
        : window_(window), display_(display), surface_(surface)
    {
    }
    ~WaylandWay() override;
    WaylandWay(const WaylandWay&) = delete;
    WaylandWay& operator=(const WaylandWay&) = delete;

    // Binds wl_shm on the way's own queue; false where it cannot serve.
    bool open();

    bool acquire(int& width, int& height, bool& lost) override;
    PixelTarget area(const Rect& area) override;
    void present(std::span<const Rect> painted) override;
    bool eventsShareInputConnection() const override { return true; }
    bool connectionLost() const override { return wl_display_get_error(display_) != 0; }
    const char* name() const override { return "wayland-shm"; }

private:
    static void onGlobal(void* data, wl_registry* registry, std::uint32_t id, const char* interface,
                         std::uint32_t version);
    static void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}
    static void onFormat(void* data, wl_shm*, std::uint32_t format);
    static void onRelease(void* data, wl_buffer* buffer);

    static constexpr wl_registry_listener registryListener{onGlobal, onGlobalRemove};
    static constexpr wl_shm_listener shmListener{onFormat};
    static constexpr wl_buffer_listener bufferListener{onRelease};

    bool make(ShmBuffer& buffer);
    void drop(ShmBuffer& buffer);
    void dropAll();
    int freeBuffer();
    void bringUpToDate(ShmBuffer& buffer);

    SDL_Window* window_;
    wl_display* display_;  // SDL's connection
    wl_surface* surface_;  // SDL's surface of the window
    wl_event_queue* queue_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_shm* shm_ = nullptr;
    bool formatOffered_ = false;

    std::array<ShmBuffer, mostBuffers> buffers_{};
    int bufferCount_ = 0;
    int width_ = 0, height_ = 0;  // the buffers' size in pixels
    int shown_ = -1;              // the buffer the compositor was given last
    int current_ = -1;            // the buffer handed out
};

void WaylandWay::onGlobal(void* data, wl_registry* registry, std::uint32_t id, const char* interface,
                          std::uint32_t)
{
    auto* way = static_cast<WaylandWay*>(data);
    if (way->shm_ == nullptr && std::string_view(interface) == wl_shm_interface.name) {
        way->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, id, &wl_shm_interface, 1));
        wl_shm_add_listener(way->shm_, &shmListener, way);
    }
}

void WaylandWay::onFormat(void* data, wl_shm*, std::uint32_t format)
{
    if (format == nativeXrgb)
        static_cast<WaylandWay*>(data)->formatOffered_ = true;
}

void WaylandWay::onRelease(void* data, wl_buffer* released)
{
    auto* way = static_cast<WaylandWay*>(data);
    for (ShmBuffer& buffer : way->buffers_)
        if (buffer.buffer == released)
            buffer.busy = false;
}

bool WaylandWay::open()
{
    queue_ = wl_display_create_queue(display_);
    if (queue_ == nullptr)
        return false;
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
    if (wrapper == nullptr)
        return false;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
    registry_ = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    if (registry_ == nullptr)
        return false;
    wl_registry_add_listener(registry_, &registryListener, this);
    // One round trip for the globals, one for the formats wl_shm offers.
    if (wl_display_roundtrip_queue(display_, queue_) < 0 || shm_ == nullptr ||
        wl_display_roundtrip_queue(display_, queue_) < 0)
        return false;
    // ARGB8888 and XRGB8888 are offered by every compositor; the other
    // byte order of a big-endian machine may not be.
    return formatOffered_ || nativeXrgb == WL_SHM_FORMAT_XRGB8888;
}

WaylandWay::~WaylandWay()
{
    dropAll();
    if (shm_ != nullptr)
        wl_shm_destroy(shm_);
    if (registry_ != nullptr)
        wl_registry_destroy(registry_);
    if (queue_ != nullptr)
        wl_event_queue_destroy(queue_);
}

// A buffer of the way's size in a memfd of its own; the descriptor is
// closed at once (the compositor keeps its own), so nothing outlives the
// process.
bool WaylandWay::make(ShmBuffer& buffer)
{
    const int stride = width_ * 4;
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height_);
    const int fd = memfd_create("flyby-wayland", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return false;
    void* memory = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
        fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);  // the compositor's mapping can never lose its pages
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<std::int32_t>(bytes));
    buffer.buffer = wl_shm_pool_create_buffer(pool, 0, width_, height_, stride, nativeXrgb);
    wl_shm_pool_destroy(pool);  // the buffer keeps the memory
    close(fd);
    buffer.pixels = static_cast<std::uint32_t*>(memory);
    buffer.bytes = bytes;
    buffer.busy = false;
    buffer.staleAll = true;
    buffer.stale.clear();
    wl_buffer_add_listener(buffer.buffer, &bufferListener, this);
    return true;
}

void WaylandWay::drop(ShmBuffer& buffer)
{
    if (buffer.buffer != nullptr)
        wl_buffer_destroy(buffer.buffer);
    if (buffer.pixels != nullptr)
        munmap(buffer.pixels, buffer.bytes);
    buffer = ShmBuffer{};
}

void WaylandWay::dropAll()
{
    for (ShmBuffer& buffer : buffers_)
        drop(buffer);
    bufferCount_ = 0;
    shown_ = current_ = -1;
}

// A buffer the compositor does not hold: the one shown, when released
// (it holds what was shown), else the one that misses least of it, else a
// new one; -1 when all are held.
int WaylandWay::freeBuffer()
{
    wl_display_dispatch_queue_pending(display_, queue_);
    if (shown_ >= 0 && !buffers_[static_cast<std::size_t>(shown_)].busy)
        return shown_;
    int best = -1;
    for (int i = 0; i < bufferCount_; ++i) {
        const ShmBuffer& b = buffers_[static_cast<std::size_t>(i)];
        if (b.busy || b.staleAll)
            continue;
        if (best < 0 || b.stale.count() < buffers_[static_cast<std::size_t>(best)].stale.count())
            best = i;
    }
    if (best >= 0)
        return best;
    for (int i = 0; i < bufferCount_; ++i)
        if (!buffers_[static_cast<std::size_t>(i)].busy)
            return i;
    if (bufferCount_ < mostBuffers && make(buffers_[static_cast<std::size_t>(bufferCount_)]))
        return bufferCount_++;
    return -1;
}

// Copies into `buffer` what the buffer shown holds and it does not.
void WaylandWay::bringUpToDate(ShmBuffer& buffer)
{
    const ShmBuffer& shown = buffers_[static_cast<std::size_t>(shown_)];
    if (&buffer == &shown)
        return;
    if (buffer.staleAll)
        std::memcpy(buffer.pixels, shown.pixels, buffer.bytes);
    else
        for (const Rect& r : buffer.stale.areas())
            copyArea(reinterpret_cast<const std::uint8_t*>(shown.pixels), reinterpret_cast<std::uint8_t*>(buffer.pixels),
                     static_cast<std::size_t>(width_) * 4, width_, height_, r);
    buffer.staleAll = false;
    buffer.stale.clear();
}

bool WaylandWay::acquire(int& width, int& height, bool& lost)
{
    current_ = -1;
    if (connectionLost())
        return false;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    if (width <= 0 || height <= 0)
        return false;
    lost = false;
    if (width != width_ || height != height_) {
        // Buffers the compositor still holds may go: it keeps what it
        // shows until the next commit, which brings a buffer of the new size.
        dropAll();
        width_ = width;
        height_ = height;
    }
    const int index = freeBuffer();
    if (index < 0)
        return false;  // all held: the frame waits for the next show, nothing lost
    ShmBuffer& buffer = buffers_[static_cast<std::size_t>(index)];
    if (shown_ < 0) {
        lost = true;  // nothing shown yet: the whole buffer is painted now
        buffer.staleAll = false;
        buffer.stale.clear();
    } else {
        bringUpToDate(buffer);
    }
    current_ = index;
    return true;
}

// The buffer holds the whole window, as shown last.
PixelTarget WaylandWay::area(const Rect&)
{
    if (current_ < 0)
        return {};
    return {buffers_[static_cast<std::size_t>(current_)].pixels, width_, width_, height_};
}

void WaylandWay::present(std::span<const Rect> painted)
{
    if (current_ < 0 || painted.empty())
        return;
    ShmBuffer& buffer = buffers_[static_cast<std::size_t>(current_)];
    wl_surface_attach(surface_, buffer.buffer, 0, 0);
    // One rectangle around the frame's: SDL 2 damages the whole buffer at
    // each frame callback of the compositor's, so every commit is damaged
    // whole whatever is added, and a damage request for each rectangle
    // would only cost the compositor and the window a message each (some
    // 30 a frame).
    Rect damaged = painted.front();
    for (const Rect& r : painted.subspan(1))
        damaged = around(damaged, r);
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >= 4)
        wl_surface_damage_buffer(surface_, damaged.x, damaged.y, damaged.width, damaged.height);
    else
        wl_surface_damage(surface_, 0, 0, INT32_MAX, INT32_MAX);  // surface units unknown here: all of it
    wl_surface_commit(surface_);
    wl_display_flush(display_);
    buffer.busy = true;
    shown_ = current_;
    current_ = -1;
    // The others now miss what this one got.
    for (int i = 0; i < bufferCount_; ++i)
        if (i != shown_)
            for (const Rect& r : painted)
                buffers_[static_cast<std::size_t>(i)].missed(r);
}

}  // namespace

std::unique_ptr<PixelWay> openWaylandWay(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND ||
        info.info.wl.display == nullptr || info.info.wl.surface == nullptr)
        return nullptr;
    auto way = std::make_unique<WaylandWay>(window, info.info.wl.display, info.info.wl.surface);
    if (!way->open())
        return nullptr;
    // SDL 2.26 loaded EGL (and through it Mesa and LLVM) to give every
    // Wayland window an EGL surface; with this way nothing draws through
    // it, so it goes. The window made no GL context, and SDL's own end of
    // the window asks nothing more of EGL once it is unloaded.
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) != 0 && SDL_GL_GetCurrentContext() == nullptr)
        SDL_GL_UnloadLibrary();
    return way;
}

}  // namespace flyby::window
