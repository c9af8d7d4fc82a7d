// Xlib's names (None, Bool, Status, ...) are macros that clash with other headers; they stay in
// this file.
#include "tests/longwatch/window_close.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace lw::test {
namespace {

// The top-level window whose _NET_WM_PID is `pid`; 0 when there is none (yet).
::Window windowOf(Display* display, ::Window under, long pid) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return 0;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, under, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data != nullptr) {
        const long found = items == 1 ? *reinterpret_cast<long*>(data) : -1;
        XFree(data);
        if (found == pid) return under;
    }
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    ::Window hit = 0;
    if (XQueryTree(display, under, &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count && hit == 0; ++i)
            hit = windowOf(display, children[i], pid);
        if (children != nullptr) XFree(children);
    }
    return hit;
}

// What a window manager sends when the close button is pressed.
}  // namespace

bool askWindowToClose(long pid) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const ::Window window = windowOf(display, DefaultRootWindow(display), pid);
    if (window != 0) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &e);
        XFlush(display);
    }
    XCloseDisplay(display);
    return window != 0;
}

}  // namespace lw::test
