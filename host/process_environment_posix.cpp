#include "host/process_environment.h"

// Not elevated here: the user's environment is the program's own.
void secureProcessEnvironment() {}
void securePluginSearch() {}
