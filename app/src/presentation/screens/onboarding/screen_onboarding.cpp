/*
 * Walks a new user through the slides and then on to sign-in. The slide index lives in
 * OnboardingCubit, not in the widget: the button asks the cubit to advance, the watch on its state
 * calls render, and render picks the picture, text and dot for that index. Language and theme
 * switches end in the same render, so the current slide is kept.
 */
#include "presentation/screens/onboarding/screen_onboarding.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/config/routing/route_paths.h"
#include "core/config/theme/current_theme.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/onboarding/onboarding_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/pictures/images_svg_app.h"
#include "presentation/common_widgets/pictures/slides_pagination.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/window_holders.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kWindowHeight = 652; // the desktop window's fixed client height
}

QList<OnboardingSlideModel> OnboardingScreen::slideList()
{
    const AppLocalizations& t = AppLocalizations::of();
    // Builds both picture paths from the slide number: 2 gives onboarding_2.svg for the dark theme
    // and onboarding_2_light.svg for the light one. The numbers start at 1, while slide indexes
    // start at 0.
    const auto slide = [](const QString& text, int n) {
        const QString base = QStringLiteral("assets/images/svg/onboarding_%1").arg(n);
        return OnboardingSlideModel{text, base + QStringLiteral(".svg"), base + QStringLiteral("_light.svg")};
    };
    return {slide(t.onboarding_servers(), 1), slide(t.onboarding_fastest(), 2), slide(t.onboarding_change_country(), 3),
            slide(t.onboarding_log_in(), 4)};
}

OnboardingScreen::OnboardingScreen(std::shared_ptr<OnboardingCubit> slides, std::shared_ptr<AuthCubit> auth, int windowHeight, QWidget* parent)
    : QWidget(parent), slides_(std::move(slides)), auth_(std::move(auth)), slideList_(slideList())
{
    setObjectName(QStringLiteral("onboarding_screen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 24);
    column->setSpacing(16);
    picture_ = new SvgPictureApp({.asset = slideList_.first().imageDark});
    // The height is fixed once, from the value passed in, and cut to a whole number: 652 gives
    // 423.
    picture_->setFixedHeight(int(windowHeight * 0.65));
    column->addWidget(picture_);
    text_ = new TextApp({.text = QString(), .role = TextNumberStyle::title, .alignment = Qt::AlignHCenter});
    auto* textRow = new QHBoxLayout;
    textRow->setContentsMargins(16, 0, 16, 0);
    textRow->addWidget(text_);
    column->addLayout(textRow);
    column->addStretch();
    dots_ = new SlidesPagination({.dotSize = 8, .activeDotWidth = 16, .count = int(slideList_.size())});
    column->addWidget(dots_);
    continue_ = new ButtonMain({.action = [this] { onContinue(); },
                                .text = AppLocalizations::of().continue_caps(),
                                .focusId = QStringLiteral("onboarding_continue")});
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(24, 0, 24, 0);
    buttonRow->addWidget(continue_);
    column->addLayout(buttonRow);

    // The handlers below reach render, which uses the picture, the text and the dots, so they are
    // registered after all of these exist.
    watch(slides_.get(), this, [this](const OnboardingState&) { render(); });
    onLanguageChanged(this, [this] {
        // The list holds finished strings in the language it was built in, so it has to be rebuilt
        // before render reads it.
        slideList_ = slideList();
        continue_->setText(AppLocalizations::of().continue_caps());
        render();
    });
    onThemeChanged(this, [this] { render(); });
}

OnboardingScreen* OnboardingScreen::make()
{
    return new OnboardingScreen(readHolder<OnboardingCubit>(), readHolder<AuthCubit>(), kWindowHeight);
}

void OnboardingScreen::render()
{
    // Keeps the lookup inside the list: an index of 5 shows slide 3, the last of four. The upper
    // limit relies on the list not being empty.
    const int index = std::clamp(slides_->state().slideIndex, 0, int(slideList_.size()) - 1);
    const OnboardingSlideModel& slide = slideList_.at(index);
    picture_->setAsset(CurrentTheme::isDark() ? slide.imageDark : slide.imageLight);
    text_->setText(slide.text);
    dots_->setCurrentIndex(index);
}

void OnboardingScreen::onContinue()
{
    // kLastSlide has to stay one less than the number of slides in slideList. If a slide is added
    // without raising it, the button leaves for sign-in before the new slide is reached.
    if (slides_->state().slideIndex < kLastSlide) {
        slides_->goToNextSlide();
        return;
    }
    // The mode is set before navigating, so that it is already in place when the sign-in page
    // opens.
    auth_->setAuthScreenMode(AuthScreenMode::onboarding);
    if (Router* router = NavigatorKey::root().router())
        router->go(RoutePaths::auth);
}

// The colour is read at each paint, so a repaint after a theme switch uses the new background.
void OnboardingScreen::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), CurrentTheme::data().scaffoldBackgroundColor); }
