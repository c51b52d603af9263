#pragma once
// TosPopup: the public-offer popup. Its link opens the terms (ApiConstant::tos); "I agree" tells
// the backend (SubscriptionInfoCubit::acceptTos, spinner while it runs) and, on success and while
// the popup is still open, closes it and runs onAccepted (the purchase flow opens the payment
// method popup). A failed acceptance leaves it open.

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class ButtonMain;
class LinkService;
class SubscriptionInfoCubit;
class TextApp;

class TosPopup : public QWidget {
public:
    struct Deps {
        SubscriptionInfoCubit& subscription;
        std::shared_ptr<LinkService> links; // must not be null
        std::function<QCoro::Task<>()> onAccepted;
    };

    explicit TosPopup(Deps deps, QWidget* parent = nullptr);

    ButtonMain* agreeButton() const { return agree_; }
    TextApp* termsText() const { return terms_; }
    // The agree action (the button runs it).
    void onPressedAgree();

private:
    Deps deps_;
    ButtonMain* agree_ = nullptr;
    TextApp* terms_ = nullptr;
};
