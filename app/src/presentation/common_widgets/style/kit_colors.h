#pragma once
// The fixed colours the kit uses beside the theme's roles.

#include <QColor>

namespace KitColors {
inline QColor accentRed() { return QColor::fromRgba(0xFFFF0633); }
inline QColor white() { return QColor::fromRgba(0xFFFDFDFD); }
inline QColor dark() { return QColor::fromRgba(0xFF1E2025); }
// The secondary text and icon colour of the dark theme; also the light theme's tile border.
inline QColor silver() { return QColor::fromRgba(0xFFC3C2BD); }
inline QColor graphite() { return QColor::fromRgba(0xFF2E3139); }
} // namespace KitColors
