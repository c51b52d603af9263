#pragma once
// The root element: the widget the engine's view shows for the whole run.
//
// It makes the window's state holders (the provider list; the ones marked for the first build at
// once, in their order), shows the application's router, and gives the held theme and language
// to the whole window: a theme change repaints every widget (fading from the old look over
// timings().themeChangeAnimation), a language change re-texts every screen that follows
// onLanguageChanged(). Neither rebuilds a page or moves the router.

#include "presentation/window_holders.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

struct LanguageState;
class LogHub;
class QTranslator;
class Router;
struct ThemeInfo;

class ZantoVpn : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Zanto VPN");

    // The provider list, the router and the log (where a missing holder is reported) are handed in
    // by tests; by default they are the client's.
    explicit ZantoVpn(QStringList args, QWidget* parent = nullptr);
    ZantoVpn(QStringList args, std::unique_ptr<ServiceLocator> holders, Router& router, LogHub& log, QWidget* parent = nullptr);
    ~ZantoVpn() override;

    const QStringList& args() const { return args_; }
    ServiceLocator& holders() const { return *holders_; }
    Router& router() const { return router_; }

private:
    void applyTheme(const ThemeInfo& theme, bool animate);
    void applyLanguage(const QLocale& locale);
    void fadeFromCurrentLook();

    QStringList args_;
    std::unique_ptr<ServiceLocator> holders_;
    Router& router_;
    QWidget* view_ = nullptr;
    std::unique_ptr<QTranslator> qtTexts_;
};
