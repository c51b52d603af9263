#pragma once
// The link opener the host provides to the application, when the platform needs one of its own
// (system_link_opener_win32.cpp / system_link_opener_posix.cpp). On Windows the program runs
// elevated: links go to the desktop shell's process, which opens them with the user's ordinary
// rights (and a link it cannot hand over is not opened). Elsewhere there is none: the program
// runs with the user's rights and the application asks Qt.

#include "engine/link_opener.h"

#include <memory>

std::shared_ptr<LinkOpener> systemLinkOpener();
