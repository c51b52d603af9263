#include "foundation/process/system_tools.h"

// No Windows tools exist here: runs fail as a missing command would.
QString SystemTools::systemToolFolder() { return {}; }
QString SystemTools::executableSuffix() { return {}; }
