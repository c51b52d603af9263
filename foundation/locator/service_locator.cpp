#include "foundation/locator/service_locator.h"

ServiceLocator sl;
