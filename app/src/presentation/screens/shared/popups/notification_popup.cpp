/*
 * Shows one backend notification and carries out its button. The constructor builds the dialog
 * with the picture's place hidden, then starts loadPicture() detached, so the text and button do
 * not wait for the download. When the image arrives, WidePicture shows itself and takes its 16:9
 * height. onAction() starts the read mark and the link, then closes the popup. A picture or link
 * that fails is logged and leaves the dialog usable.
 */
#include "presentation/screens/shared/popups/notification_popup.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/utils/icons/network_svg_loader.h"
#include "core/utils/platform/link_service.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"
#include "presentation/bloc/notification/notifications_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {
// A notification's picture: any format Qt reads, of at most 4 MiB.
constexpr qint64 kMaxPictureBytes = 4 * 1024 * 1024;

// Takes a null log, so the callers need no check of their own.
void logError(LogHub* log, const QString& line)
{
    if (log)
        log->error(line);
}

// A picture at 16:9 over the full width, rounded, cropped to fill.
class WidePicture : public QWidget {
public:
    // Hidden until setPicture(), so a notification without a picture, or with a failed one, leaves
    // no blank area above the title. The policy must announce height-for-width, or a layout would
    // not ask heightForWidth().
    WidePicture()
    {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setObjectName(QStringLiteral("notification_picture"));
        hide();
    }
    void setPicture(QImage picture)
    {
        picture_ = std::move(picture);
        show();
        // The layout has to measure again, since the widget now takes up height in the column.
        updateGeometry();
        update();
    }
    bool hasHeightForWidth() const override { return true; }
    // Whole-number division rounds down: 400 wide gives 3600 / 16 = 225 high, and 401 gives 225 as
    // well.
    int heightForWidth(int width) const override { return width * 9 / 16; }
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (picture_.isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 12, 12);
        p.setClipPath(clip);
        // Scaled until both sides are covered, then centred, so the overhang is cut evenly. A
        // 1000x1000 picture in a 400x225 widget becomes 400x400 with its top at (225 - 400) / 2 =
        // -87.5: 87.5 is lost above and below.
        const QSizeF scaled = QSizeF(picture_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(), scaled.height());
        p.drawImage(target, picture_);
    }

private:
    QImage picture_;
};

} // namespace

bool NotificationPopup::isDismissible(const NotificationModel& notification)
{
    // Looks at whether a button address is present, not whether it gives a usable link: a
    // notification that has one must be answered with the button even when it is not
    // click-mandatory.
    return !notification.isClickMandatory && !notification.buttonUrl;
}

NotificationPopup::NotificationPopup(NotificationModel notification, std::shared_ptr<NotificationsCubit> cubit,
                                     std::shared_ptr<LinkService> links, PictureSource pictures, LoadPicture load, QWidget* parent)
    : QWidget(parent), notification_(std::move(notification)), cubit_(std::move(cubit)), links_(std::move(links)), log_(pictures.log)
{
    // The members are tested, not the parameters, which have been moved from by now; the same
    // holds for `notification_` below.
    if (!cubit_)
        throw Exception(QStringLiteral("the notification popup needs the notifications holder"));
    if (!links_)
        throw Exception(QStringLiteral("the notification popup needs a link service"));
    setObjectName(QStringLiteral("notification_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    // Read once: the message and the button's caption keep this language while the popup is open.
    const QString language = CurrentLanguage::languageCode();
    auto* picture = new WidePicture;
    picture_ = picture;
    auto* title = new TextApp(t.important_information(), TextNumberStyle::h2);
    message_ = new TextApp({.text = notification_.getMessage(language), .role = TextNumberStyle::title});
    const QString buttonText = notification_.getButtonText(language);
    action_ = new ButtonMain({.action = [this] { onAction(); },
                              .text = buttonText.isEmpty() ? t.continue_caps() : buttonText,
                              .focusId = QStringLiteral("home_notification_action")});
    // A message taller than the window scrolls above the button, which stays whole in view.
    setPopupBody(this, new CustomPopup({.children = {picture, title, message_},
                                        .footer = {action_},
                                        .scrollable = true,
                                        .crossAxisAlignment = CrossAxisAlignment::stretch}));

    // The picture is an extra: whatever is thrown here, by the link or for want of a loader,
    // becomes a log line, and the popup already built above stays as it is.
    try {
        if (const std::optional<QUrl> link = notification_.imageLink()) {
            // A download function given by the caller wins; `pictures.loader` is needed just when
            // there is none, and then the size limit above is passed to it.
            if (!load) {
                if (!pictures.loader)
                    throw Exception(QStringLiteral("no picture loader is given"));
                load = [loader = pictures.loader](QUrl url) { return loader->loadImage(std::move(url), kMaxPictureBytes); };
            }
            runDetached(loadPicture(*link, std::move(load)), QStringLiteral("notification_popup loadPicture"));
        }
    } catch (...) {
        logError(log_, QStringLiteral("notification_popup picture error: ") + errorText(std::current_exception()));
    }
}

// `url` and `load` are taken by value, so they live in the coroutine's frame for the whole
// download. After the co_await no member is touched, just the two local QPointers, because the
// popup may have been closed meanwhile.
QCoro::Task<> NotificationPopup::loadPicture(QUrl url, LoadPicture load)
{
    QPointer<QWidget> picture(picture_);
    const QPointer<LogHub> log = log_; // the popup may be gone when the download ends
    try {
        const QImage image = co_await load(std::move(url));
        // The cast holds because `picture_` is set in one place, the constructor, and to a
        // WidePicture.
        if (picture)
            static_cast<WidePicture*>(picture.data())->setPicture(image);
    } catch (...) {
        logError(log, QStringLiteral("notification_popup loadPicture error: ") + errorText(std::current_exception()));
    }
}

// The read mark is started first and detached, so it does not hang on the link. An exception while
// the link is read is logged, and the popup still closes.
void NotificationPopup::onAction()
{
    runDetached(cubit_->markNotificationAsRead(notification_.id), QStringLiteral("notification_popup markNotificationAsRead"));
    try {
        if (const std::optional<QUrl> link = notification_.buttonLink())
            runDetached(links_->openLink(link->toString()), QStringLiteral("notification_popup openLink"));
    } catch (...) {
        logError(log_, QStringLiteral("notification_popup openLink error: ") + errorText(std::current_exception()));
    }
    closeTopPopup(this);
}
