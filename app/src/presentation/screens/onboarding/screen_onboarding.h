#pragma once
// OnboardingScreen, the page of "/onboarding": four slides, each a picture (the dark or the light
// version by the current theme, full width, 65 % of the window's height when the page is set up)
// and one sentence, the page dots and CONTINUE ("onboarding_continue"). CONTINUE moves to the next
// slide; on the last one it sets the sign-in page's onboarding mode and goes to "/auth",
// replacing the location. A language switch re-texts the slides and the button in place.

#include "data/models/onboarding_slide_model.h"

#include <QList>
#include <QWidget>

#include <memory>

class AuthCubit;
class ButtonMain;
class OnboardingCubit;
class SlidesPagination;
class SvgPictureApp;
class TextApp;

class OnboardingScreen : public QWidget {
public:
    OnboardingScreen(std::shared_ptr<OnboardingCubit> slides, std::shared_ptr<AuthCubit> auth, int windowHeight, QWidget* parent = nullptr);
    static OnboardingScreen* make();

    static QList<OnboardingSlideModel> slideList();
    static constexpr int kLastSlide = 3;

    SvgPictureApp* picture() const { return picture_; }
    TextApp* text() const { return text_; }
    ButtonMain* continueButton() const { return continue_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    void onContinue();

    std::shared_ptr<OnboardingCubit> slides_;
    std::shared_ptr<AuthCubit> auth_;
    QList<OnboardingSlideModel> slideList_;
    SvgPictureApp* picture_;
    TextApp* text_;
    SlidesPagination* dots_;
    ButtonMain* continue_;
};
