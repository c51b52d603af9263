/*
 * Builds the root widget and keeps its look and language in step with the theme and language
 * holders. The constructor makes the holder list current, creates the eager holders, applies the
 * held theme and language, and only then asks the router for the view that fills the widget. Later
 * changes arrive through listen() and take the same applyTheme() and applyLanguage() paths.
 */
#include "di/zanto_vpn.h"

#include "core/config/texts/current_language.h"
#include "presentation/bloc/language/language_cubit.h"
#include "di/app_router.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/theme_app.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "foundation/core/timings.h"
#include "foundation/locator/service_locator.h"
#include "foundation/logging/log_hub.h"
#include "foundation/router/router.h"
#include "foundation/state/listen.h"
#include "di/bloc_providers.h"
#include "presentation/common_widgets/layout/scroll_app.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLibraryInfo>
#include <QPropertyAnimation>
#include <QTranslator>
#include <QVBoxLayout>

// args is copied, not moved: getProviderList() reads it in the same argument list, where the order
// of evaluation is not fixed.
ZantoVpn::ZantoVpn(QStringList args, QWidget* parent)
    : ZantoVpn(args, BlocProviders::getProviderList(args), AppRouter::router(), *sl.get<LogHub>(), parent)
{
}

ZantoVpn::ZantoVpn(QStringList args, std::unique_ptr<ServiceLocator> holders, Router& router, LogHub& log, QWidget* parent)
    : QWidget(parent), args_(std::move(args)), holders_(std::move(holders)), router_(router)
{
    setObjectName(QStringLiteral("zanto_vpn"));
    setWindowTitle(kTitle);
    setAutoFillBackground(true);
    // Must precede createEager() and the router's view, since code run from either may look
    // holders up. Ownership stays with holders_.
    setWindowHolders(holders_.get(), &log);
    holders_->createEager();
    themeEveryScrollBar(this);

    // Text sizes are set in pixels, so the system's text-size setting changes none of them.
    if (auto theme = holders_->find<ThemeCubit>()) {
        applyTheme(theme->state(), false);
        listen(theme.get(), this, [this](const ThemeInfo& next) { applyTheme(next, true); });
    } else {
        applyTheme(CurrentTheme::info(), false);
    }
    if (auto language = holders_->find<LanguageCubit>()) {
        applyLanguage(language->state().locale);
        listen(language.get(), this, [this](const LanguageState& next) { applyLanguage(next.locale); });
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = router_.createView(this);
    layout->addWidget(view_);
}

// Members are destroyed after this body, and QWidget deletes its children later still, so a view
// left to Qt would outlive holders_.
ZantoVpn::~ZantoVpn()
{
    // Cleared only while it still names this window's list, so a list set since by another window
    // stays.
    if (windowHolders() == holders_.get())
        setWindowHolders(nullptr);
    if (qtTexts_)
        QCoreApplication::removeTranslator(qtTexts_.get());
    // The router's pages go before the holders they may read.
    delete view_;
    view_ = nullptr;
}

void ZantoVpn::applyTheme(const ThemeInfo& theme, bool animate)
{
    if (!theme.data)
        return;
    // The picture has to be taken before the theme and palette change, or it would show the new
    // look.
    if (animate && isVisible())
        fadeFromCurrentLook();
    CurrentTheme::set(theme);
    setPalette(ThemeApp::palette(*theme.data));
    // Kit widgets read their colours while painting.
    update();
    for (QWidget* w : findChildren<QWidget*>())
        w->update();
}

void ZantoVpn::fadeFromCurrentLook()
{
    auto* old = new QLabel(this);
    old->setObjectName(QStringLiteral("theme_transition"));
    // grab() draws visible children too, so a theme change during a running fade starts from the
    // blend on screen.
    old->setPixmap(grab());
    old->setGeometry(rect());
    old->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* effect = new QGraphicsOpacityEffect(old);
    old->setGraphicsEffect(effect);
    old->show();
    old->raise();
    // Owned by the label, as is the effect, so deleting the label at the end removes all three.
    auto* fade = new QPropertyAnimation(effect, "opacity", old);
    fade->setDuration(int(timings().themeChangeAnimation.count()));
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, old, &QObject::deleteLater);
    fade->start();
}

void ZantoVpn::applyLanguage(const QLocale& requested)
{
    // A language without texts of its own shows English, as the toolkit resolves locales.
    const QLocale locale = AppLocalizationsDelegate::isSupported(requested) ? requested : QLocale(QStringLiteral("en"));
    setLocale(locale);
    // Removed even when the next language is English, for which no translator is installed; the
    // old texts would otherwise remain.
    if (qtTexts_) {
        QCoreApplication::removeTranslator(qtTexts_.get());
        qtTexts_.reset();
    }
    if (languageCodeOf(locale) != QLatin1String("en")) {
        auto texts = std::make_unique<QTranslator>();
        // For de_DE this tries qtbase_de_DE, then shorter names such as qtbase_de. If none loads,
        // qtTexts_ stays empty and Qt's own texts stay English.
        if (texts->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(texts.get());
            qtTexts_ = std::move(texts);
        }
    }
    // Set last, so screens that re-text themselves on this change find Qt's translator already in
    // place.
    CurrentLanguage::set(locale);
}
