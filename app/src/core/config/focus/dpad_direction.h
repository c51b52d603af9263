#pragma once
// The four directions of keyboard (D-pad) navigation between focusable controls.

#include <QString>

#include <map>

enum class DPadDirection { up, down, left, right };

// "DPadDirection.up", ...
QString toString(DPadDirection direction);

// Neighbour focus id per direction.
using FocusNeighbours = std::map<DPadDirection, QString>;

// "{DPadDirection.up: a, DPadDirection.down: b}" (directions in enum order).
QString toString(const FocusNeighbours& neighbours);
