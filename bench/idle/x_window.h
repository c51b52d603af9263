#pragma once
// The idle benchmark's hands on the program's window on a virtual X server: it finds the
// top-level window by its title and sends it the synthetic key presses and clicks a user would
// make. Kept apart from the Qt code because Xlib's macros clash with Qt's names.

#include <cstdint>
#include <memory>
#include <string>

class XWindow {
public:
    // The display (":N"); nothing works when it cannot be opened.
    explicit XWindow(const std::string& display);
    ~XWindow();
    XWindow(const XWindow&) = delete;
    XWindow& operator=(const XWindow&) = delete;

    // Finds the mapped top-level window with this title and gives it the input focus.
    bool find(const std::string& title);
    // A press and release of the key (an X keysym, e.g. 0xff09 Tab, 0xff0d Return).
    void press(std::uint32_t keysym);
    // A move to the point of the window, a press and a release of the first button there.
    void click(int x, int y);
    // Whether the window found is mapped (shown, minimised or not: without a window manager a
    // minimised window stays mapped).
    bool isMapped() const;
    // A fingerprint of the window's pixels as the X server holds them (0 when it cannot be
    // read): equal fingerprints over a span mean nothing of the window was repainted visibly.
    std::uint64_t pixels() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};
