// The image is made once a window size; a frame paints into it and puts
// the painted rectangle. The segment is marked for removal as soon as the
// server has attached it, so nothing outlives the two processes.

#include "displays/window/window_shm.hpp"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <string_view>

#include "displays/window/window_x11.hpp"

namespace flyby::window::x11 {

namespace {

// Shared memory needs a server on this machine: a display named ":N" or
// "unix:N", never a host.
bool localServer(Display* display)
{
    const std::string_view name = DisplayString(display);
    return name.starts_with(':') || name.starts_with("unix:");
}

bool argbLayout(const XImage& image)
{
    const int nativeOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    return image.bits_per_pixel == 32 && image.red_mask == 0xFF0000u && image.green_mask == 0xFF00u &&
           image.blue_mask == 0xFFu && image.byte_order == nativeOrder && image.bytes_per_line % 4 == 0;
}

}  // namespace

SharedImage::SharedImage() { segment_.shmid = -1; }

SharedImage::~SharedImage() { close(); }

void SharedImage::close()
{
    release();
    if (gc_ != nullptr)
        XFreeGC(display_, gc_);
    gc_ = nullptr;
    if (display_ != nullptr)
        XCloseDisplay(display_);  // waits for the server: its errors reach this program's handlers
    display_ = nullptr;
    refused_ = true;
}

bool SharedImage::open(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
        !localServer(info.info.x11.display))
        return false;
    display_ = XOpenDisplay(DisplayString(info.info.x11.display));
    if (display_ == nullptr || !XShmQueryExtension(display_))
        return false;
    window_ = info.info.x11.window;
    completion_ = XShmGetEventBase(display_) + ShmCompletion;
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    return gc_ != nullptr;
}

bool SharedImage::make(int width, int height)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window_, &attributes) == 0)
        return false;
    image_ = XShmCreateImage(display_, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, nullptr,
                             &segment_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image_ == nullptr)
        return false;
    if (!argbLayout(*image_))
        return false;
    segment_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * image_->height,
                            IPC_CREAT | 0600);
    if (segment_.shmid < 0)
        return false;
    void* address = shmat(segment_.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        segment_.shmid = -1;
        return false;
    }
    segment_.shmaddr = image_->data = static_cast<char*>(address);
    segment_.readOnly = False;
    const unsigned long errorsBefore = protocolErrors();
    XShmAttach(display_, &segment_);
    XSync(display_, False);
    shmctl(segment_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
    return protocolErrors() == errorsBefore;
}

bool SharedImage::fit(SDL_Window* window, bool& remade)
{
    if (refused_)
        return false;
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    if (image_ != nullptr && image_->width == width && image_->height == height)
        return true;
    release();
    if (width <= 0 || height <= 0)
        return false;
    if ((display_ == nullptr && !open(window)) || !make(width, height)) {
        close();  // SDL's framebuffer from now on
        return false;
    }
    remade = true;
    return true;
}

PixelTarget SharedImage::target()
{
    if (reading_) {
        // One read of the connection; its only events are completions.
        for (int queued = XEventsQueued(display_, QueuedAfterReading); queued > 0; --queued) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == completion_)
                reading_ = false;
        }
        if (reading_)
            XSync(display_, False);  // not read yet: wait for the server
        reading_ = false;
    }
    return {reinterpret_cast<std::uint32_t*>(image_->data), image_->bytes_per_line / 4, image_->width,
            image_->height};
}

void SharedImage::put(const Rect& area, bool last)
{
    // The server reads the puts in order: the last one's completion says
    // it has read them all.
    XShmPutImage(display_, window_, gc_, image_, area.x, area.y, area.x, area.y, static_cast<unsigned>(area.width),
                 static_cast<unsigned>(area.height), last ? True : False);
    reading_ = reading_ || last;
}

void SharedImage::flush() { XFlush(display_); }

void SharedImage::release()
{
    if (image_ == nullptr)
        return;
    if (segment_.shmaddr != nullptr) {
        XShmDetach(display_, &segment_);  // the server keeps its own mapping until it reads this
        shmdt(segment_.shmaddr);
    } else if (segment_.shmid >= 0) {
        shmctl(segment_.shmid, IPC_RMID, nullptr);
    }
    image_->data = nullptr;  // the segment's, not Xlib's to free
    XDestroyImage(image_);
    image_ = nullptr;
    segment_ = {};
    segment_.shmid = -1;
    reading_ = false;
}

}  // namespace flyby::window::x11
