#pragma once
// A picture from a web address: an SVG when the address's path ends in ".svg", else a bitmap of
// any format Qt reads. Only https addresses are fetched (through NetworkSvgLoader: size-capped,
// redirects stay on https); any other address, a local path included, fails at once without a
// request.
//
// While it loads and after a failure the widget draws the fallback asset when one is given
// (read at paint time, so it can follow the theme), else nothing. A failure is logged as
// "network_picture_widget load error: <text>" to the log given, when there is one. finished() reports the outcome once.
//
// Size: with `fixedSize` the widget is that box and the picture is fitted into it, centred;
// otherwise it takes the picture's size, scaled down to fit within `maxSize` (0 x 0 until the
// picture is shown).

#include <QImage>
#include <QUrl>
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class LogHub;
class NetworkSvgLoader;

// Where a screen's network pictures come from, and where their failures are logged.
struct PictureSource {
    std::shared_ptr<NetworkSvgLoader> loader; // none: every picture fails at once
    LogHub* log = nullptr;                    // may be null
};

class NetworkPictureWidget : public QWidget {
    Q_OBJECT
public:
    enum class Status { loading, shown, failed };

    struct Params {
        QUrl url;
        QSize maxSize{24, 24};
        bool fixedSize = true;
        qint64 maxBytes = 512 * 1024;
        std::function<QString()> fallbackAsset; // "assets/..." path
        PictureSource source;
    };

    explicit NetworkPictureWidget(Params params, QWidget* parent = nullptr);

    Status status() const { return status_; }
    static bool isSvgAddress(const QUrl& url);

    QSize sizeHint() const override;

Q_SIGNALS:
    void finished(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QCoro::Task<> load(std::shared_ptr<NetworkSvgLoader> loader, QPointer<LogHub> log);
    QSize shownSize() const;

    Params params_;
    Status status_ = Status::loading;
    QImage image_;
    QByteArray svg_;
};
