#pragma once
// The icons of executables as Base64 PNGs. UI thread only (it uses the platform's file icons).
// A program without an icon of its own gets a generic one.

#include <QByteArray>
#include <QFileIconProvider>
#include <QHash>
#include <QString>

namespace app_inspector {

inline constexpr int kIconSize = 32;

// Encodes the icons of many executables: each executable is looked up once (a list of running
// programs names the same few many times), and each distinct picture is encoded once
// (executables of one kind share the platform's icon).
class IconEncoder {
public:
    QString base64(const QString& executablePath);

private:
    QString encode(const QIcon& icon);

    QFileIconProvider provider_;
    QHash<QString, QString> byPath_;
    QHash<QByteArray, QString> byPixels_;
};

} // namespace app_inspector
