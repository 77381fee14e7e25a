// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// X11 shared memory: the window's pixels in memory the X server maps too,
// put into the window a rectangle at a time with MIT-SHM, no copy through
// the socket and no wait for the server.
// - The memory is a memfd passed to the server by descriptor (MIT-SHM 1.2),
//   so no segment id exists to outlive the process or to name another IPC
//   namespace's memory. Where the server has only 1.1, or the connection
//   passes no descriptors (TCP), a SysV segment marked for removal before
//   the server attaches it, trusted only once a mark written into it comes
//   back from the server; else (a server elsewhere) no shared memory: the
//   pixels go in PutImage requests, as SDL's framebuffer would send them
//   but without the world-writable SysV segment it tries first.
// - A frame's puts are laid out here and written in one call on the socket
//   XCB lends (window_x11_requests), not queued by XCB one by one.
// - A buffer is written again only once the server has read its last put.
//   The server says so without a word on the socket where it can: after a
//   frame's puts goes a one-pixel PutImage into a pixmap in memory shared
//   for it (the tally), with a count; the server runs a client's requests
//   in order, so once the count shows in that memory, the puts before it
//   are read. A frame then costs no read of the socket on either side.
//   Where the server has no such pixmaps, or no memfd, the puts ask for
//   its completion event, matched by segment and request number.
//   Two buffers, the second made when the first is still read.
// - A frame's rectangles are packed one after another from the start of a
//   buffer, each a little image of its own, its rows side by side: a frame
//   writes a few pages of memory, and the server reads as few, where rows
//   of the window's width would put each row of a rectangle on a page of
//   its own. A buffer keeps nothing from one frame to the next; the window
//   keeps what was shown.
// - Visuals: 32-bit xRGB in this machine's byte order is painted in the
//   shared memory itself; any other TrueColor at 16 or 32 bits (depths 15,
//   16, 30, the other byte order) and 8-bit indexed (the picture's 16
//   colours allocated in the window's colormap) are painted in xRGB
//   memory of our own, packed alike, and converted as they are sent.
// - Its own X connection, XCB's (libxcb, libxcb-shm), so that its
//   completion events never wake the window's wait for input; the window
//   is SDL's, found through SDL_syswm. Start-up asks what it needs in
//   three round trips before the first buffer: the connection's setup,
//   then MIT-SHM's presence together with the window's visual, then the
//   extension's version.

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/graphics_screen.hpp"
#include "displays/window/window_pixel_formats.hpp"
#include "displays/window/window_way.hpp"
#include "displays/window/window_way_x11.hpp"
#include "displays/window/window_x11_requests.hpp"

namespace flyby::window {

namespace {

// A reply's memory is malloc'ed by XCB.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply>
Owned<Reply> owned(Reply* reply)
{
    return Owned<Reply>(reply, &std::free);
}

struct SharedBuffer {
    std::uint8_t* bytes = nullptr;  // this process's mapping
    std::size_t size = 0;
    bool sysv = false;              // a SysV segment (shmdt), else a memfd's mapping (munmap)
    xcb_shm_seg_t segment = 0;
    bool busy = false;              // its last put is not yet read
    std::uint32_t putRequest = 0;   // that put's request number
    std::uint8_t tally = 0;         // the count that follows it
};

// Where a frame's rectangle lies: in the shared buffer, and where the
// visual is not painted in place, in the xRGB memory it is painted in.
struct PackedArea {
    std::size_t offset = 0;   // bytes into the shared buffer
    std::size_t painted = 0;  // pixels into the xRGB memory
};

// The one pixel the server writes a count into after each frame's puts:
// a pixmap of the window's depth in a page of memory shared with it.
struct Tally {
    static constexpr std::size_t pageBytes = 4096;
    std::uint8_t* bytes = nullptr;  // this process's mapping of the page
    xcb_shm_seg_t segment = 0;
    xcb_pixmap_t pixmap = 0;
    xcb_gcontext_t gc = 0;
    std::size_t countByte = 0;      // the pixel's byte that holds the count (its lowest bits)
    std::uint8_t last = 0;          // the count last sent
    // The PutImage of the next count, as the protocol lays it out: a
    // pixel of at most 32 bits, padded to 32.
    struct Request {
        xcb_put_image_request_t header;
        std::array<std::uint8_t, 4> pixel;
    } request{};
};
static_assert(sizeof(Tally::Request) == 28);

// What the window's visual asks for.
struct Visual {
    std::uint8_t depth = 0;
    int bitsPerPixel = 0;
    int scanlinePad = 0;
    bool painted = false;  // 32-bit xRGB in this machine's order: painted in place
    PixelFormat format;
};

class X11Way final : public PixelWay {
public:
    ~X11Way() override;

    // With `segmentsOnly`, SysV segments even where the server takes a
    // memfd, and no requests of pixels where they fail.
    bool open(SDL_Window* window, bool segmentsOnly);
    bool acquire(int& width, int& height, bool& lost) override;
    PixelTarget area(const Rect& area) override;
    void present(std::span<const Rect> painted) override;
    bool connectionLost() const override { return connection_ == nullptr || xcb_connection_has_error(connection_) != 0; }
    const char* name() const override { return "x11-shm"; }

private:
    bool connect(Display* sdlDisplay, xcb_get_window_attributes_cookie_t& attributes);
    bool readVisual(xcb_visualid_t visual, xcb_colormap_t colormap);
    bool allocateColours(xcb_colormap_t colormap);
    bool fit(int width, int height, bool& lost);
    bool make(SharedBuffer& buffer);
    bool attachMemfd(SharedBuffer& buffer);
    bool attachSysv(SharedBuffer& buffer);
    bool markComesBack(const SharedBuffer& buffer);
    void makeTally();
    void releaseTally();
    bool counted() const { return tally_.bytes != nullptr; }  // the tally is in use
    bool tallyReached(std::uint8_t count) const;
    void noteTally();
    void release(SharedBuffer& buffer);
    void releaseAll();
    void note(const xcb_generic_event_t& event);
    void readCompletions();
    bool waitForCompletion();
    bool waitForServer();
    int freeBuffer();
    std::size_t padBytes() const { return static_cast<std::size_t>(std::max(visual_.scanlinePad, 8)) / 8; }
    std::size_t rowBytes(int width) const;
    bool paintsApart() const { return !visual_.painted || inRequests_; }
    void put(int index, std::span<const Rect> painted);
    void putInRequests(std::span<const Rect> painted);

    SDL_Window* sdlWindow_ = nullptr;
    xcb_connection_t* connection_ = nullptr;  // the way's own
    xcb_window_t window_ = 0;
    xcb_gcontext_t gc_ = 0;
    std::uint8_t completionEvent_ = 0;
    std::uint8_t shmOpcode_ = 0;
    std::optional<x11::RequestWriter> writer_;  // a frame's puts, written at once
    // A frame's puts, as the protocol lays them out: a frame's boxes,
    // mostly; more go in more writes.
    std::array<xcb_shm_put_image_request_t, 256> puts_{};
    bool passesDescriptors_ = false;
    bool sharedPixmaps_ = false;  // the server makes pixmaps of memory we share
    bool shares_ = false;      // MIT-SHM is there
    bool inRequests_ = false;  // no memory shared: the pixels go in PutImage requests
    std::vector<std::uint8_t> request_;  // a request's pixels, in the visual's format
    Visual visual_;
    int width_ = 0, height_ = 0;
    std::size_t strideBytes_ = 0;  // a row of the whole window
    std::array<SharedBuffer, 2> buffers_{};
    int made_ = 0;       // buffers made at this size
    int current_ = 0;    // the buffer of this frame, or of the last
    // The frame's rectangles, packed in the order asked for.
    std::array<PackedArea, mostAreas> areas_{};
    std::size_t areaCount_ = 0;
    std::size_t bytesPacked_ = 0, pixelsPacked_ = 0;
    bool overflowed_ = false;  // a rectangle found no room: the next frame paints all
    std::vector<std::uint32_t> painted_;  // xRGB, where the visual is not
    Tally tally_;  // in use when its memory is there
};

X11Way::~X11Way()
{
    if (connection_ == nullptr)
        return;
    releaseAll();
    releaseTally();
    if (gc_ != 0)
        xcb_free_gc(connection_, gc_);
    xcb_disconnect(connection_);  // sends what is left; the colours go with the connection
}

bool X11Way::open(SDL_Window* window, bool segmentsOnly)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    sdlWindow_ = window;
    window_ = static_cast<xcb_window_t>(info.info.x11.window);
    xcb_get_window_attributes_cookie_t asked{};
    if (!connect(info.info.x11.display, asked))
        return false;
    passesDescriptors_ = passesDescriptors_ && !segmentsOnly;
    inRequests_ = !shares_;
    if (inRequests_ && segmentsOnly) {
        xcb_discard_reply(connection_, asked.sequence);
        return false;
    }
    const auto attributes = owned(xcb_get_window_attributes_reply(connection_, asked, nullptr));
    if (!attributes || !readVisual(attributes->visual, attributes->colormap))
        return false;
    gc_ = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc_, window_, 0, nullptr);
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    bool lost = false;
    // The first buffer tells whether the server shares memory with us.
    if (width <= 0 || height <= 0 || fit(width, height, lost)) {
        if (!inRequests_ && passesDescriptors_ && sharedPixmaps_)
            makeTally();
        return true;
    }
    if (segmentsOnly || inRequests_)
        return false;
    inRequests_ = true;
    return fit(width, height, lost);
}

// The connection to SDL's server, and what it has of MIT-SHM; the
// window's attributes are asked for on the way (`attributes`).
bool X11Way::connect(Display* sdlDisplay, xcb_get_window_attributes_cookie_t& attributes)
{
    connection_ = xcb_connect(DisplayString(sdlDisplay), nullptr);
    if (xcb_connection_has_error(connection_) != 0) {
        xcb_disconnect(connection_);  // a connection in error is still one to free
        connection_ = nullptr;
        return false;
    }
    // Both questions in one round trip.
    xcb_prefetch_extension_data(connection_, &xcb_shm_id);
    attributes = xcb_get_window_attributes(connection_, window_);
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection_, &xcb_shm_id);
    shares_ = shm != nullptr && shm->present != 0;
    if (!shares_)
        return true;
    completionEvent_ = static_cast<std::uint8_t>(shm->first_event + XCB_SHM_COMPLETION);
    shmOpcode_ = shm->major_opcode;
    writer_.emplace(connection_);
    const auto version =
        owned(xcb_shm_query_version_reply(connection_, xcb_shm_query_version(connection_), nullptr));
    if (!version)
        return false;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const bool local = getsockname(xcb_get_file_descriptor(connection_), reinterpret_cast<sockaddr*>(&address),
                                   &length) == 0 && address.ss_family == AF_UNIX;
    passesDescriptors_ = local && (version->major_version > 1 || version->minor_version >= 2);
    sharedPixmaps_ = version->shared_pixmaps != 0 && version->pixmap_format == XCB_IMAGE_FORMAT_Z_PIXMAP;
    return true;
}

bool X11Way::readVisual(xcb_visualid_t id, xcb_colormap_t colormap)
{
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const xcb_visualtype_t* found = nullptr;
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem != 0 && found == nullptr; xcb_screen_next(&screen))
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem != 0 && found == nullptr;
             xcb_depth_next(&depth))
            for (auto v = xcb_depth_visuals_iterator(depth.data); v.rem != 0; xcb_visualtype_next(&v))
                if (v.data->visual_id == id) {
                    found = v.data;
                    visual_.depth = depth.data->depth;
                    break;
                }
    if (found == nullptr)
        return false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem != 0; xcb_format_next(&f))
        if (f.data->depth == visual_.depth) {
            visual_.bitsPerPixel = f.data->bits_per_pixel;
            visual_.scanlinePad = f.data->scanline_pad;
        }
    const bool swapped = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) !=
                         (std::endian::native == std::endian::little);
    if (found->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
        (visual_.bitsPerPixel == 32 || visual_.bitsPerPixel == 16)) {
        visual_.painted = visual_.bitsPerPixel == 32 && !swapped && found->red_mask == 0xFF0000u &&
                          found->green_mask == 0xFF00u && found->blue_mask == 0xFFu;
        visual_.format =
            trueColourFormat(found->red_mask, found->green_mask, found->blue_mask, visual_.bitsPerPixel, swapped);
        return true;
    }
    if ((found->_class == XCB_VISUAL_CLASS_PSEUDO_COLOR || found->_class == XCB_VISUAL_CLASS_STATIC_COLOR) &&
        visual_.bitsPerPixel == 8)
        return allocateColours(colormap);
    return false;  // another visual: SDL's framebuffer, or the message that names it
}

// The picture's 16 colours in the window's colormap, asked for together.
bool X11Way::allocateColours(xcb_colormap_t colormap)
{
    std::array<xcb_alloc_color_cookie_t, 16> asked{};
    std::array<std::uint32_t, 16> colours{}, pixels{};
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const Rgb8 c = rgbPalette[i];
        colours[i] = std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
        asked[i] = xcb_alloc_color(connection_, colormap, static_cast<std::uint16_t>(c.red * 257),
                                   static_cast<std::uint16_t>(c.green * 257), static_cast<std::uint16_t>(c.blue * 257));
    }
    bool all = true;
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const auto reply = owned(xcb_alloc_color_reply(connection_, asked[i], nullptr));
        all = all && reply != nullptr;
        if (reply)
            pixels[i] = reply->pixel;
    }
    visual_.format = indexedFormat(colours, pixels);
    return all;
}

// The buffers at the window's size: kept, or the first made anew (`lost`).
bool X11Way::fit(int width, int height, bool& lost)
{
    if (made_ > 0 && width == width_ && height == height_)
        return true;
    releaseAll();
    width_ = width;
    height_ = height;
    strideBytes_ = rowBytes(width);
    if (paintsApart())
        painted_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    lost = true;
    current_ = 0;
    if (inRequests_) {
        // A rectangle's rows padded to 32 bits, as a request takes them.
        const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(visual_.bitsPerPixel) / 8;
        request_.assign((bytes * 8 + 31) / 32 * 4 * static_cast<std::size_t>(height), 0);
        made_ = 1;
        return true;
    }
    if (!make(buffers_[0]))
        return false;
    made_ = 1;
    return true;
}

// A row of `width` pixels in the visual's format, padded as the server
// pads an image's rows.
std::size_t X11Way::rowBytes(int width) const
{
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(visual_.bitsPerPixel) / 8;
    return (bytes + padBytes() - 1) / padBytes() * padBytes();
}

// Where each packed rectangle begins: a cache line of its own.
constexpr std::size_t areaAlignment = 64;

bool X11Way::make(SharedBuffer& buffer)
{
    buffer = {};
    // The window's pixels, and room for what packing them as rectangles
    // adds: each one's start aligned, each of its rows padded.
    buffer.size = strideBytes_ * static_cast<std::size_t>(height_) +
                  mostAreas * (areaAlignment + padBytes() * static_cast<std::size_t>(height_));
    buffer.segment = xcb_generate_id(connection_);
    if (passesDescriptors_ ? attachMemfd(buffer) : attachSysv(buffer))
        return true;
    buffer = {};
    return false;
}

// A memfd of `size` bytes mapped here, or nullptr; `fd` is its descriptor,
// for the server.
std::uint8_t* mappedMemfd(const char* name, std::size_t size, int& fd)
{
    fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    void* mapped = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(size)) == 0)
        mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    return static_cast<std::uint8_t*>(mapped);
}

bool X11Way::attachMemfd(SharedBuffer& buffer)
{
    int fd = -1;
    std::uint8_t* mapped = mappedMemfd("flyby-window", buffer.size, fd);
    if (mapped == nullptr)
        return false;
    buffer.bytes = mapped;
    // XCB closes the descriptor once sent; the server keeps its own.
    if (xcb_generic_error_t* error =
            xcb_request_check(connection_, xcb_shm_attach_fd_checked(connection_, buffer.segment, fd, 0))) {
        std::free(error);
        munmap(mapped, buffer.size);
        buffer.bytes = nullptr;
        return false;
    }
    return true;
}

// A segment of this IPC namespace, removed before the server attaches one
// of its own namespace by the same id: only the mark tells the two apart.
bool X11Way::attachSysv(SharedBuffer& buffer)
{
    const int id = shmget(IPC_PRIVATE, buffer.size, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    void* address = shmat(id, nullptr, 0);
    shmctl(id, IPC_RMID, nullptr);  // gone once both sides detach, whatever ends this process
    if (address == reinterpret_cast<void*>(-1))
        return false;
    buffer.bytes = static_cast<std::uint8_t*>(address);
    buffer.sysv = true;
    xcb_generic_error_t* error =
        xcb_request_check(connection_, xcb_shm_attach_checked(connection_, buffer.segment, static_cast<std::uint32_t>(id), 0));
    if (error == nullptr && markComesBack(buffer))
        return true;
    if (error == nullptr)
        xcb_shm_detach(connection_, buffer.segment);
    std::free(error);
    shmdt(address);
    buffer.bytes = nullptr;
    return false;
}

// A few pixels of this process's memory put into a pixmap and read back
// through the core protocol: the server shows them only if it reads this
// memory. Nothing is written into what the server attached.
bool X11Way::markComesBack(const SharedBuffer& buffer)
{
    constexpr int markWidth = 8;
    const std::uint32_t depthMask = visual_.depth >= 32 ? ~0u : (1u << visual_.depth) - 1;
    const std::size_t bytesPerPixel = static_cast<std::size_t>(visual_.bitsPerPixel) / 8;
    std::array<std::uint8_t, markWidth * 4> mark{};
    std::uint32_t seed = static_cast<std::uint32_t>(getpid()) * 2654435761u ^ buffer.segment;
    for (std::size_t i = 0; i < markWidth * bytesPerPixel; ++i) {
        seed = seed * 1103515245u + 12345u;
        mark[i] = static_cast<std::uint8_t>(seed >> 16);
    }
    for (std::size_t i = 0; i < markWidth; ++i) {  // values the depth holds
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, mark.data() + i * bytesPerPixel, bytesPerPixel);
        pixel &= depthMask;
        std::memcpy(mark.data() + i * bytesPerPixel, &pixel, bytesPerPixel);
    }
    const std::size_t markBytes = markWidth * bytesPerPixel;
    std::memcpy(buffer.bytes, mark.data(), markBytes);
    const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, visual_.depth, pixmap, window_, markWidth, 1);
    xcb_shm_put_image(connection_, pixmap, gc_, static_cast<std::uint16_t>(strideBytes_ / bytesPerPixel),
                      static_cast<std::uint16_t>(height_), 0, 0, markWidth, 1, 0, 0, visual_.depth,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, buffer.segment, 0);
    const auto image = owned(xcb_get_image_reply(
        connection_, xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0, markWidth, 1, ~0u), nullptr));
    xcb_free_pixmap(connection_, pixmap);
    return image && static_cast<std::size_t>(xcb_get_image_data_length(image.get())) >= markBytes &&
           std::memcmp(xcb_get_image_data(image.get()), mark.data(), markBytes) == 0;
}

// The tally's page and pixmap, asked for without a round trip: where the
// server refuses them, the first wait for it finds the count never came
// and turns back to completion events.
void X11Way::makeTally()
{
    int fd = -1;
    tally_.bytes = mappedMemfd("flyby-tally", Tally::pageBytes, fd);
    if (tally_.bytes == nullptr)
        return;
    tally_.segment = xcb_generate_id(connection_);
    xcb_shm_attach_fd(connection_, tally_.segment, fd, 0);  // XCB closes the descriptor once sent
    tally_.pixmap = xcb_generate_id(connection_);
    xcb_shm_create_pixmap(connection_, tally_.pixmap, window_, 1, 1, visual_.depth, tally_.segment, 0);
    tally_.gc = xcb_generate_id(connection_);
    xcb_create_gc(connection_, tally_.gc, tally_.pixmap, 0, nullptr);
    // A count below 256 lies in the pixel's lowest byte, which every depth
    // flyby draws holds whole: the first byte in memory, or the last where
    // the server puts the most significant first.
    const bool mostFirst = xcb_get_setup(connection_)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    tally_.countByte = mostFirst ? static_cast<std::size_t>(visual_.bitsPerPixel / 8 - 1) : 0;
    xcb_put_image_request_t& header = tally_.request.header;
    header.major_opcode = XCB_PUT_IMAGE;
    header.format = XCB_IMAGE_FORMAT_Z_PIXMAP;
    header.length = sizeof(Tally::Request) / 4;
    header.drawable = tally_.pixmap;
    header.gc = tally_.gc;
    header.width = 1;
    header.height = 1;
    header.depth = visual_.depth;
}

void X11Way::releaseTally()
{
    if (!counted())
        return;
    xcb_free_gc(connection_, tally_.gc);
    xcb_free_pixmap(connection_, tally_.pixmap);
    xcb_shm_detach(connection_, tally_.segment);
    munmap(tally_.bytes, Tally::pageBytes);
    tally_ = {};
}

// Whether the server has written `count`, or one sent after it: the counts
// wrap at 256, and no more than a few are ever outstanding.
bool X11Way::tallyReached(std::uint8_t count) const
{
    const std::uint8_t shown = std::atomic_ref(tally_.bytes[tally_.countByte]).load(std::memory_order_acquire);
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(shown - count)) >= 0;
}

void X11Way::noteTally()
{
    for (SharedBuffer& buffer : buffers_)
        if (buffer.busy && tallyReached(buffer.tally))
            buffer.busy = false;
}

void X11Way::release(SharedBuffer& buffer)
{
    if (buffer.bytes == nullptr)
        return;
    // The server reads the puts before this, and keeps its own mapping
    // until then.
    xcb_shm_detach(connection_, buffer.segment);
    if (buffer.sysv)
        shmdt(buffer.bytes);
    else
        munmap(buffer.bytes, buffer.size);
    buffer = {};
}

void X11Way::releaseAll()
{
    for (SharedBuffer& buffer : buffers_)
        release(buffer);
    made_ = 0;
}

// A completion frees the buffer whose put it answers, never one put again
// since (a completion left from an earlier put names an older request).
void X11Way::note(const xcb_generic_event_t& event)
{
    if ((event.response_type & 0x7F) != completionEvent_)
        return;  // errors too: their requests have failed already
    const auto& done = reinterpret_cast<const xcb_shm_completion_event_t&>(event);
    for (SharedBuffer& buffer : buffers_)
        if (buffer.busy && buffer.segment == done.shmseg &&
            static_cast<std::int32_t>(event.full_sequence - buffer.putRequest) >= 0)
            buffer.busy = false;
}

// The events come: those XCB holds already (a flush reads the connection
// too, and keeps what it finds), then one read of the connection, which
// brings all there are. Reading only when nothing is held would leave the
// last put's completion unread whenever a flush had read an older one.
// With the tally, nothing is read: the events XCB holds (errors, mostly)
// are let go, and the tally's memory says what the server has read.
void X11Way::readCompletions()
{
    const auto noteAll = [this](xcb_generic_event_t* event) {
        for (; event != nullptr; event = xcb_poll_for_queued_event(connection_)) {
            note(*event);
            std::free(event);
        }
    };
    noteAll(xcb_poll_for_queued_event(connection_));
    if (counted()) {
        noteTally();
        return;
    }
    noteAll(xcb_poll_for_event(connection_));
}

// Waits until the server has read a buffer; false when the connection is
// lost. With the tally, one round trip: the server has run every request
// before it answers, so every buffer is free after it.
bool X11Way::waitForServer()
{
    if (!counted())
        return waitForCompletion();
    if (!owned(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)))
        return false;
    if (!tallyReached(tally_.last))
        releaseTally();  // the server never wrote it: completion events from now on
    for (SharedBuffer& buffer : buffers_)
        buffer.busy = false;
    return true;
}

// Reads the connection until an event comes; false when it is lost.
bool X11Way::waitForCompletion()
{
    xcb_flush(connection_);
    xcb_generic_event_t* event = xcb_wait_for_event(connection_);
    if (event == nullptr)
        return false;
    note(*event);
    std::free(event);
    return true;
}

// A buffer the server does not read: the current one, else the other
// (made when first needed), else the first to be read; -1 when the
// connection is lost.
int X11Way::freeBuffer()
{
    readCompletions();
    for (;;) {
        if (!buffers_[static_cast<std::size_t>(current_)].busy)
            return current_;
        const int other = 1 - current_;
        SharedBuffer& second = buffers_[static_cast<std::size_t>(other)];
        if (made_ < 2) {
            if (!make(second))
                return -1;
            made_ = 2;
        }
        if (!second.busy)
            return other;
        if (!waitForServer())
            return -1;
    }
}

bool X11Way::acquire(int& width, int& height, bool& lost)
{
    SDL_GetWindowSizeInPixels(sdlWindow_, &width, &height);
    if (width <= 0 || height <= 0 || connectionLost() || !fit(width, height, lost))
        return false;
    if (!inRequests_) {
        const int index = freeBuffer();
        if (index < 0)
            return false;
        current_ = index;
    }
    lost = lost || overflowed_;
    overflowed_ = false;
    areaCount_ = 0;
    bytesPacked_ = 0;
    pixelsPacked_ = 0;
    return true;
}

// The next room in the buffer, and in the xRGB memory where the visual is
// painted apart. Empty, and so for the rest of the frame, where there is
// none: then the next frame paints the whole window.
PixelTarget X11Way::area(const Rect& r)
{
    if (overflowed_ || r.width <= 0 || r.height <= 0)
        return {};
    const std::size_t rows = static_cast<std::size_t>(r.height);
    const std::size_t offset = (bytesPacked_ + areaAlignment - 1) / areaAlignment * areaAlignment;
    const std::size_t pixels = static_cast<std::size_t>(r.width) * rows;
    const SharedBuffer& buffer = buffers_[static_cast<std::size_t>(current_)];
    if (areaCount_ == areas_.size() || (!inRequests_ && offset + rowBytes(r.width) * rows > buffer.size) ||
        (paintsApart() && pixelsPacked_ + pixels > painted_.size())) {
        overflowed_ = true;
        return {};
    }
    PackedArea& packed = areas_[areaCount_++];
    if (!inRequests_) {
        packed.offset = offset;
        bytesPacked_ = offset + rowBytes(r.width) * rows;
    }
    if (paintsApart()) {
        packed.painted = pixelsPacked_;
        pixelsPacked_ += pixels;
        return {painted_.data() + packed.painted, r.width, r.width, r.height, r.x, r.y};
    }
    return {reinterpret_cast<std::uint32_t*>(buffer.bytes + offset), static_cast<int>(rowBytes(r.width) / 4), r.width,
            r.height, r.x, r.y};
}

void X11Way::present(std::span<const Rect> painted)
{
    painted = painted.first(std::min(painted.size(), areaCount_));
    if (painted.empty() || made_ == 0 || connectionLost())
        return;
    if (inRequests_) {
        putInRequests(painted);
        return;
    }
    if (!visual_.painted) {
        std::uint8_t* bytes = buffers_[static_cast<std::size_t>(current_)].bytes;
        for (std::size_t i = 0; i < painted.size(); ++i) {
            const Rect& r = painted[i];
            const PixelTarget from{painted_.data() + areas_[i].painted, r.width, r.width, r.height};
            convertArea(visual_.format, from, {0, 0, r.width, r.height}, bytes + areas_[i].offset, rowBytes(r.width));
        }
    }
    put(current_, painted);
}

// The server reads the puts in order: the tally after the last, or the
// last one's completion, says it has read them all.
void X11Way::put(int index, std::span<const Rect> painted)
{
    SharedBuffer& buffer = buffers_[static_cast<std::size_t>(index)];
    const std::size_t bitsPerPixel = static_cast<std::size_t>(visual_.bitsPerPixel);
    for (std::size_t first = 0; first < painted.size();) {
        const std::size_t count = std::min(painted.size() - first, puts_.size());
        for (std::size_t i = 0; i < count; ++i) {
            const Rect& r = painted[first + i];
            xcb_shm_put_image_request_t& put = puts_[i];
            put.major_opcode = shmOpcode_;
            put.minor_opcode = XCB_SHM_PUT_IMAGE;
            put.length = sizeof put / 4;
            put.drawable = window_;
            put.gc = gc_;
            // Its own image: as wide as its packed rows, as high as itself.
            put.total_width = static_cast<std::uint16_t>(rowBytes(r.width) * 8 / bitsPerPixel);
            put.total_height = static_cast<std::uint16_t>(r.height);
            put.src_x = 0;
            put.src_y = 0;
            put.dst_x = static_cast<std::int16_t>(r.x);
            put.dst_y = static_cast<std::int16_t>(r.y);
            put.src_width = static_cast<std::uint16_t>(r.width);
            put.src_height = static_cast<std::uint16_t>(r.height);
            put.depth = visual_.depth;
            put.format = XCB_IMAGE_FORMAT_Z_PIXMAP;
            put.send_event = !counted() && first + i + 1 == painted.size() ? 1 : 0;
            put.shmseg = buffer.segment;
            put.offset = static_cast<std::uint32_t>(areas_[first + i].offset);
        }
        first += count;
        const bool lastWrite = first == painted.size();
        std::span<const std::byte> tally;
        if (counted() && lastWrite) {
            tally_.request.pixel = {};
            tally_.request.pixel[tally_.countByte] = ++tally_.last;
            tally = std::as_bytes(std::span(&tally_.request, 1));
        }
        const std::uint64_t last = writer_->write(std::as_bytes(std::span(puts_).first(count)),
                                                  static_cast<int>(count) + (tally.empty() ? 0 : 1), tally);
        if (last == 0)
            return;  // the connection is lost: the next frame finds it so
        if (lastWrite) {
            buffer.busy = true;
            buffer.putRequest = static_cast<std::uint32_t>(last);
            buffer.tally = tally_.last;
        }
    }
}

// Each rectangle in the visual's format, as many rows at a time as a
// request holds; the server has copied them before it reads the next.
void X11Way::putInRequests(std::span<const Rect> painted)
{
    const std::size_t bitsPerPixel = static_cast<std::size_t>(visual_.bitsPerPixel);
    const std::size_t longest = static_cast<std::size_t>(xcb_get_maximum_request_length(connection_)) * 4;
    const std::size_t header = sizeof(xcb_put_image_request_t);
    for (std::size_t i = 0; i < painted.size(); ++i) {
        const Rect& r = painted[i];
        const std::size_t rowBytes = (static_cast<std::size_t>(r.width) * bitsPerPixel + 31) / 32 * 4;
        const int rowsAtOnce = static_cast<int>(std::max<std::size_t>(1, (longest - header) / rowBytes));
        for (int y = r.y; y < r.y + r.height; y += rowsAtOnce) {
            const int rows = std::min(rowsAtOnce, r.y + r.height - y);
            const PixelTarget band{painted_.data() + areas_[i].painted + static_cast<std::size_t>(y - r.y) *
                                                                           static_cast<std::size_t>(r.width),
                                   r.width, r.width, rows};
            convertArea(visual_.format, band, {0, 0, r.width, rows}, request_.data(), rowBytes);
            xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<std::uint16_t>(r.width),
                          static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(y),
                          0, visual_.depth, static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(rows)),
                          request_.data());
        }
    }
    xcb_flush(connection_);
}

}  // namespace

std::unique_ptr<PixelWay> openX11Way(SDL_Window* window)
{
    auto way = std::make_unique<X11Way>();
    if (!way->open(window, false))
        return nullptr;
    return way;
}

std::unique_ptr<PixelWay> openX11SegmentWay(SDL_Window* window)
{
    auto way = std::make_unique<X11Way>();
    if (!way->open(window, true))
        return nullptr;
    return way;
}

}  // namespace flyby::window
