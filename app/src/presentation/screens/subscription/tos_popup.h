#pragma once
// TosPopup: the public-offer popup. Its link opens the terms (ApiConstant::tos); "I agree" tells
// the backend (SubscriptionInfoCubit::acceptTos, spinner while it runs) and, on success and while
// the popup is still open, closes it and opens the payment method popup. A failed acceptance
// leaves it open.

#include <QPointer>
#include <QWidget>

class ButtonMain;
class TextApp;

class TosPopup : public QWidget {
public:
    explicit TosPopup(QWidget* parent = nullptr);

    ButtonMain* agreeButton() const { return agree_; }
    TextApp* termsText() const { return terms_; }
    // The agree action (the button runs it).
    void onPressedAgree();

private:
    ButtonMain* agree_ = nullptr;
    TextApp* terms_ = nullptr;
};
