/*
 * Drives another program's window through Xlib: it picks the window by title, sends it made-up
 * input events and reads its state and pixels back. find must succeed first, because it stores the
 * window id that the other methods work on; without one they do nothing, or return false or 0.
 * Input goes out through Impl::send, addressed to that window, so the real pointer does not move.
 * The queries ask the X server afresh on each call.
 */
#include "x_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstddef>
#include <cstring>

struct XWindow::Impl {
    Display* display = nullptr;
    // Nonzero only after find has matched, which needs an open display, so a check of this field
    // covers the display too.
    Window window = 0;

    void send(XEvent& event, long mask)
    {
        XSendEvent(display, window, True, mask, &event);
        // Xlib buffers requests and no reply is awaited here, so without the flush the event could
        // sit in the client.
        XFlush(display);
    }
};

XWindow::XWindow(const std::string& display) : d_(std::make_unique<Impl>()) { d_->display = XOpenDisplay(display.c_str()); }

XWindow::~XWindow()
{
    if (d_->display)
        XCloseDisplay(d_->display);
}

bool XWindow::find(const std::string& title)
{
    if (!d_->display)
        return false;
    Window root = DefaultRootWindow(d_->display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    // Forgets the earlier match, so after a failed search press and click do nothing.
    d_->window = 0;
    if (!XQueryTree(d_->display, root, &root, &parent, &children, &count))
        return false;
    for (unsigned int i = 0; i < count && !d_->window; ++i) {
        XWindowAttributes attributes;
        char* name = nullptr;
        // Only viewable windows qualify, as XSetInputFocus below raises an error on others. The
        // name is allocated even when the title differs, hence the free outside this condition.
        if (XGetWindowAttributes(d_->display, children[i], &attributes) && attributes.map_state == IsViewable &&
            XFetchName(d_->display, children[i], &name) && name && title == name)
            d_->window = children[i];
        if (name)
            XFree(name);
    }
    if (children)
        XFree(children);
    if (!d_->window)
        return false;
    XSetInputFocus(d_->display, d_->window, RevertToParent, CurrentTime);
    XFlush(d_->display);
    return true;
}

void XWindow::press(std::uint32_t keysym)
{
    if (!d_->window)
        return;
    for (const int type : {KeyPress, KeyRelease}) {
        XEvent event;
        // Fields not set below stay zero, among them the state: the key arrives with no modifier
        // held.
        std::memset(&event, 0, sizeof event);
        XKeyEvent& key = event.xkey;
        key.type = type;
        key.display = d_->display;
        key.window = d_->window;
        key.root = DefaultRootWindow(d_->display);
        key.time = CurrentTime;
        key.same_screen = True;
        key.keycode = XKeysymToKeycode(d_->display, keysym);
        d_->send(event, type == KeyPress ? KeyPressMask : KeyReleaseMask);
    }
}

void XWindow::click(int x, int y)
{
    if (!d_->window)
        return;
    int rootX = x, rootY = y;
    Window child = 0;
    // Events carry the point twice, relative to the window and to the root; this works out the
    // second.
    XTranslateCoordinates(d_->display, d_->window, DefaultRootWindow(d_->display), x, y, &rootX, &rootY, &child);
    XEvent motion;
    std::memset(&motion, 0, sizeof motion);
    motion.xmotion.type = MotionNotify;
    motion.xmotion.display = d_->display;
    motion.xmotion.window = d_->window;
    motion.xmotion.root = DefaultRootWindow(d_->display);
    motion.xmotion.x = x;
    motion.xmotion.x_root = rootX;
    motion.xmotion.y = y;
    motion.xmotion.y_root = rootY;
    motion.xmotion.same_screen = True;
    d_->send(motion, PointerMotionMask);
    for (const int type : {ButtonPress, ButtonRelease}) {
        XEvent event;
        std::memset(&event, 0, sizeof event);
        XButtonEvent& button = event.xbutton;
        button.type = type;
        button.display = d_->display;
        button.window = d_->window;
        button.root = DefaultRootWindow(d_->display);
        button.time = CurrentTime;
        button.x = x;
        button.x_root = rootX;
        button.y = y;
        button.y_root = rootY;
        button.button = Button1;
        // The state describes the buttons just before the event: none for the press, the first
        // button for the release.
        button.state = type == ButtonRelease ? Button1Mask : 0;
        button.same_screen = True;
        d_->send(event, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask);
    }
}

bool XWindow::isMapped() const
{
    XWindowAttributes attributes;
    return d_->window && XGetWindowAttributes(d_->display, d_->window, &attributes) && attributes.map_state != IsUnmapped;
}

std::uint64_t XWindow::pixels() const
{
    XWindowAttributes attributes;
    // XGetImage fails with an X error on a window that is not viewable, so the state is checked
    // first.
    if (!d_->window || !XGetWindowAttributes(d_->display, d_->window, &attributes) || attributes.map_state != IsViewable)
        return 0;
    XImage* image = XGetImage(d_->display, d_->window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return 0;
    // FNV-1a over the rows (a row may carry padding past its pixels).
    std::uint64_t hash = 1469598103934665603ull;
    // At 24 bits per pixel, a width of 101 gives 303 bytes to hash, though a row padded to 32 bits
    // takes 304.
    const int rowBytes = image->width * image->bits_per_pixel / 8;
    for (int y = 0; y < image->height; ++y) {
        const auto* row = reinterpret_cast<const unsigned char*>(image->data + std::ptrdiff_t(y) * image->bytes_per_line);
        for (int x = 0; x < rowBytes; ++x)
            hash = (hash ^ row[x]) * 1099511628211ull;
    }
    XDestroyImage(image);
    return hash;
}
