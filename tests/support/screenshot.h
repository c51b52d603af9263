#pragma once
// Saves a picture of a widget for a person to look at: <build>/screenshots/<name>.png.
// Not an assertion; returns the file's path (empty when it could not be written).

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

inline QString saveScreenshot(QWidget& widget, const QString& name)
{
    QCoreApplication::processEvents();
    QDir dir(QStringLiteral(ZANTO_TEST_BIN_DIR));
    dir.cdUp();
    if (!dir.mkpath(QStringLiteral("screenshots")) || !dir.cd(QStringLiteral("screenshots")))
        return {};
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    return widget.grab().save(path) ? path : QString();
}
