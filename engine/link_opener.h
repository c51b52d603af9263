#pragma once
// An adapter a plugin may provide (Engine::provide<LinkOpener>) to open links in the system's
// handler its own way. On Windows the host provides one that opens links without the program's
// administrator rights; without one, the application asks Qt (QDesktopServices).

#include <QUrl>

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // True when the system took the link.
    virtual bool open(const QUrl& url) = 0;
};
