/*
 * The null result makes registerUrlLauncher register its unavailable handler instead.
 */
#include "host/system_link_opener.h"

std::shared_ptr<LinkOpener> systemLinkOpener() { return nullptr; }
