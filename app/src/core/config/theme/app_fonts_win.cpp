#include "core/config/theme/app_fonts.h"

// The toolkit reads the system's fonts through DirectWrite, with no configuration to read ahead.
void AppFonts::prepare() {}
void AppFonts::awaitPrepared() {}
