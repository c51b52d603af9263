#pragma once
// The icons of executables as Base64 PNGs. UI thread only (it uses the platform's file icons).
// A program without an icon of its own gets a generic one.

#include <QFileIconProvider>
#include <QHash>
#include <QString>

namespace app_inspector {

inline constexpr int kIconSize = 32;

// Encodes the icons of many executables. Executables of one kind share the platform's icon, so
// each distinct icon is drawn and encoded once (a list of running programs is mostly one icon).
class IconEncoder {
public:
    QString base64(const QString& executablePath);

private:
    QFileIconProvider provider_;
    QHash<qint64, QString> encoded_;
    QString generic_;
};

} // namespace app_inspector
