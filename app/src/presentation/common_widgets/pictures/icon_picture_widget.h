#pragma once
// Shows an IconPicture at 24 x 24. A network picture is empty while it loads and becomes the
// globe icon when loading fails (logged as "icon_helper loadNetworkIcon error: <text>"); it is
// loaded by the loader given (none: the globe at once) and a failure is logged to the log given,
// when there is one. The globe takes its colour from `accent` at
// paint time, so a theme switch is a repaint.

#include "core/utils/icons/icon_helper.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class LogHub;
class NetworkSvgLoader;

class IconPictureWidget : public QWidget {
    Q_OBJECT
public:
    IconPictureWidget(IconPicture picture, std::function<QColor()> accent, QWidget* parent = nullptr,
                      std::shared_ptr<NetworkSvgLoader> loader = nullptr, LogHub* log = nullptr);

    // What is drawn now: the picture given, or for a network picture its downloaded SVG once
    // loaded, or the globe.
    const IconPicture& shownPicture() const { return shown_; }
    QSize sizeHint() const override { return {IconPicture::kSize, IconPicture::kSize}; }

Q_SIGNALS:
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QCoro::Task<> loadNetworkPicture(QUrl url, std::shared_ptr<NetworkSvgLoader> loader, QPointer<LogHub> log);

    IconPicture shown_;
    std::function<QColor()> accent_;
};
