#pragma once
// ApplyPromocodePopup: the result of a promo or referral code, also used for the backend's
// notifications about friends' codes. An image popup with the mode's picture, title and message
// (a notification's own message, as restricted HTML when asked: no outside resources, links do
// nothing), a close control and, for the friend modes, a main button.
//
//   opened      in a mode other than the errors: a subscription reload, then the server
//               catalogue's, whose availability follows the plan the code may have changed
//   close       in a page: back; in the side pane: the promo-code page again after an error,
//               else the pane's default block
//   main        back when it is a page; after a friend's code also the subscription page, and
//               1 s later the side pane's default block
// A notification is marked read (the notifications holder) once, by the first of the two
// actions. A language switch makes the body anew in the new language.

#include "presentation/bloc/promocode/promocode_state.h"

#include "data/models/notification_model.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_state.h"
#include "foundation/router/navigator.h"
#include "presentation/navigation/subscription_navigation.h"

#include <QWidget>

#include <optional>

class AdaptiveScreenCubit;
class Clock;
class ImagePopup;
class NotificationsCubit;
class QVBoxLayout;
class ServerCubit;
class SubscriptionInfoCubit;

class ApplyPromocodePopup : public QWidget {
public:
    struct Params {
        PromocodePopupMode mode = PromocodePopupMode::errorCommon;
        qint64 days = 0;
        std::optional<NotificationModel> notification;
        bool isHtml = false;
        // The holders it works on and the clock of its pause; they outlive the popup. subscription,
        // servers, panes and clock are required (the popup throws Exception otherwise);
        // notifications may be null: the notification is then not marked read.
        SubscriptionInfoCubit* subscription = nullptr;
        ServerCubit* servers = nullptr;
        AdaptiveScreenCubit* panes = nullptr;
        NotificationsCubit* notifications = nullptr;
        // Where it goes back, and where the friend's-code button goes; both required.
        std::optional<Navigator> navigator;
        GoToSubscription goToSubscription;
        Clock* clock = nullptr;
    };
    explicit ApplyPromocodePopup(Params params, QWidget* parent = nullptr);

    static QString pictureOf(PromocodePopupMode mode);
    // The main button's caption, none for the modes without one.
    static std::optional<QString> mainButtonText(PromocodePopupMode mode);

    ImagePopup* body() const { return body_; }
    void onClose();
    void onMainButtonPressed();

    // The side-pane descriptor of a result (kind "ApplyPromocodePopup").
    static PaneDescriptor pane(PromocodePopupMode mode, qint64 days);

private:
    // Makes the body in the language shown, in place of the one before.
    void build(QVBoxLayout& layout);
    void markRead();

    Params params_;
    bool markedRead_ = false;
    ImagePopup* body_ = nullptr;
};
