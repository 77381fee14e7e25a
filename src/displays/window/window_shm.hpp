#pragma once
// The window's pixels as an X shared-memory image of the window's size,
// put into the window a rectangle at a time without waiting for the X
// server: the server tells when it has read the image (a completion event),
// and the image is painted again only after that, so no frame is shown
// half painted. The image has an X connection of its own, so that its
// completion events never wake the window's wait for input. It serves where the server shares memory with this process
// and the window's pixels are 32-bit xRGB in this machine's byte order;
// elsewhere (Wayland, a remote server, another visual) the caller uses
// SDL's window framebuffer. Depends on libX11, libXext (MIT-SHM) and SDL2's
// syswm header.

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include "displays/window/window_layout.hpp"
#include "displays/window/window_scaling.hpp"

namespace flyby::window::x11 {

class SharedImage {
public:
    SharedImage();
    ~SharedImage();
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;

    // The image at the size of `window`'s pixels: made, remade after a
    // resize, or kept; `remade` is set when it was (made) and holds nothing
    // yet. False where shared memory cannot serve.
    bool fit(SDL_Window* window, bool& remade);
    bool usable() const { return image_ != nullptr; }

    // The image's pixels, once the server has read the last put (waited
    // for only when it has not said so yet).
    PixelTarget target();

    // Sends `area` of the image to the window, once flush() is called;
    // `last` for the last put before the image is painted again.
    void put(const Rect& area, bool last);
    void flush();

    // Gives the image, its connection and the server's resources back;
    // before the window goes.
    void close();

private:
    void release();

    bool open(SDL_Window* window);
    bool make(int width, int height);

    Display* display_ = nullptr;  // the image's own connection
    Window window_ = 0;
    GC gc_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
    int completion_ = -1;
    bool reading_ = false;   // a put the server has not said it read
    bool refused_ = false;   // shared memory cannot serve: never tried again
};

}  // namespace flyby::window::x11
