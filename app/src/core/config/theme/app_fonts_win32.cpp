#include "core/config/theme/app_fonts.h"

// The toolkit asks the system for its fonts when its font database starts; there is no
// configuration of fonts to read ahead.
void AppFonts::prepare() {}
void AppFonts::awaitPrepared() {}
