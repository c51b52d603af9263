#pragma once
// The icon of an executable as a Base64 PNG. UI thread only (it uses the platform's file icons).
// A program without an icon of its own gets a generic one.

#include <QString>

namespace app_inspector {

inline constexpr int kIconSize = 32;

QString iconBase64(const QString& executablePath);

} // namespace app_inspector
