#pragma once
// One backend notification, opened as a dialog by the home start-up, in the window's language.
//
// A CustomPopup whose content scrolls when taller than the window: the picture when the
// notification names one (16:9 over the full width; downloaded only from an https address, and
// nothing is shown when that fails), "Important information", the message as plain text, and a
// full-width accent button ("home_notification_action") with the button text of the language
// or CONTINUE when that is empty. The button marks the notification read (not waited for),
// opens the button's link when there is one (only a kind the link opener opens), and
// closes the popup. The home screen decides whether a tap outside dismisses it
// (isDismissible()).

#include "presentation/common_widgets/pictures/network_picture_widget.h"
#include "data/models/notification_model.h"

#include <QImage>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include <QPointer>

class ButtonMain;
class LinkService;
class NotificationsCubit;
class TextApp;

class NotificationPopup : public QWidget {
public:
    // The picture's download; the loader of `pictures` when not given.
    using LoadPicture = std::function<QCoro::Task<QImage>(QUrl)>;

    // cubit marks the notification read and links opens the button's link (neither may be null);
    // the failures go to the log of `pictures` (may be null).
    NotificationPopup(NotificationModel notification, std::shared_ptr<NotificationsCubit> cubit, std::shared_ptr<LinkService> links,
                      PictureSource pictures, LoadPicture loadPicture = {}, QWidget* parent = nullptr);

    // A tap outside may close it only when the notification is not click-mandatory and has no
    // button link.
    static bool isDismissible(const NotificationModel& notification);

    ButtonMain* actionButton() const { return action_; }
    TextApp* messageText() const { return message_; }
    // The picture's place: hidden until a picture has been loaded.
    QWidget* picture() const { return picture_; }

private:
    void onAction();
    [[nodiscard]] QCoro::Task<> loadPicture(QUrl url, LoadPicture load);

    NotificationModel notification_;
    std::shared_ptr<NotificationsCubit> cubit_;
    std::shared_ptr<LinkService> links_;
    QPointer<LogHub> log_;
    ButtonMain* action_ = nullptr;
    TextApp* message_ = nullptr;
    QWidget* picture_ = nullptr;
};
