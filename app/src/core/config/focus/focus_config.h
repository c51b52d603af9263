#pragma once
// The built-in default neighbours of the client's focus ids (55 rows), merged under a control's
// own neighbours when it registers.

#include "core/config/focus/dpad_direction.h"

#include <QHash>
#include <QString>

const QHash<QString, FocusNeighbours>& focusConfig();
