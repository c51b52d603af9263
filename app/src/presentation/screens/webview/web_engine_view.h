#pragma once
// The contract between WebEngineViewPort and the web engine behind it, which lives in a module
// of its own (zanto_web_view in the program folder, built from module/). The port loads the
// module when the first port is made, that is when the payment page first opens, so the
// program's start maps none of QtWebEngine, QtQuick, QtQml, QtWebChannel or QtPositioning.
//
// The module knows only Qt: the port hands in the navigation rule and the callbacks below, and
// answers the permission requests. Every callback runs on the GUI thread, only while the view
// lives. The entry point never throws: it returns null when the engine cannot be made.

#include "presentation/screens/webview/web_feature.h"

#include <QByteArrayList>
#include <QColor>
#include <QString>
#include <QUrl>

#include <functional>

class QWebEnginePage;
class QWebEngineProfile;
class QWidget;

struct WebEngineViewHooks {
    // Whether a main-frame navigation may go ahead (WebViewPort::isAllowedNavigation).
    std::function<bool(const QUrl&)> allowsNavigation;
    std::function<void(const QString&)> titleChanged;
    std::function<void(const QUrl&)> urlChanged;
    std::function<void(bool)> loadingChanged;
    // A real failure of a main-frame load (the rules of web_view_port.h).
    std::function<void(const QString&)> loadFailed;
    std::function<void(const QUrl&)> navigationRefused;
    std::function<void(const QUrl&)> newWindowRefused;
    // A page asks for a feature; answer(true) grants it, answer(false) denies it; it may be
    // called later, also after the view is gone. A feature outside WebFeature is denied at once.
    std::function<void(const QUrl& origin, WebFeature feature, std::function<void(bool)> answer)> permissionRequested;
};

// One page with an off-the-record profile of its own (no cookies, cache or form data on disk).
// The one certificate exception: a loopback page whose certificate's SHA-256 digest is among
// the trusted ones; every other certificate error refuses the page.
class WebEngineView {
public:
    virtual ~WebEngineView() = default;
    // Made on the first call; its owner's layout takes it over.
    virtual QWidget* view() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void setBackgroundColor(const QColor& color) = 0;
    virtual QWebEnginePage* page() const = 0;
    virtual QWebEngineProfile* profile() const = 0;
};

namespace WebEngineModule {
// The module's base name in the program folder (the platform's prefix-less library name).
inline constexpr char kFileName[] = "zanto_web_view";
// extern "C" WebEngineView* zantoMakeWebEngineView(const QByteArrayList*, const WebEngineViewHooks*)
inline constexpr char kEntryPoint[] = "zantoMakeWebEngineView";
using MakeView = WebEngineView* (*)(const QByteArrayList* trustedCertificates, const WebEngineViewHooks* hooks);
} // namespace WebEngineModule
