#pragma once
// What the kit's redirect rows need from the platform services: opening a link and opening a
// popup. The composition root installs the real ones (the allow-listed link service and the
// popup host); a widget given its own hooks uses those instead. Without either, a request is
// logged and dropped.

#include <QString>
#include <QWidget>

#include <functional>

struct KitServices {
    using OpenLink = std::function<void(const QString& link)>;
    // Takes ownership of the content.
    using OpenPopup = std::function<void(QWidget* content)>;

    static void install(OpenLink openLink, OpenPopup openPopup);
    static void openLink(const QString& link);
    static void openPopup(QWidget* content);
};
