/*
 * Connects the web view port to an engine that is loaded from a library at run time. The
 * constructor resolves the entry point and passes hooks that turn the engine's callbacks into the
 * port's signals. If either step fails the port still works as an object: it shows an empty
 * widget, gives null for page and profile, and answers an allowed load with loadFailed.
 */
#include "presentation/screens/webview/web_engine_view_port.h"

#include "core/utils/constant/api_constant.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"
#include "presentation/screens/webview/web_engine_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QWidget>

namespace {

// The module's entry point, resolved once; the module stays loaded for the program's life
// (Chromium cannot be started twice in one process).
struct LoadedModule {
    WebEngineModule::MakeView make = nullptr;
    QString failure;
};

const LoadedModule& loadModule(const QString& path)
{
    static QMap<QString, LoadedModule> loaded;
    // A failed load is remembered too, so a later port with the same path gets the same error
    // without another attempt.
    if (const auto it = loaded.constFind(path); it != loaded.constEnd())
        return *it;
    LoadedModule module;
    auto* library = new QLibrary(path); // never unloaded
    if (!library->load())
        module.failure = library->errorString();
    else if (!(module.make = reinterpret_cast<WebEngineModule::MakeView>(library->resolve(WebEngineModule::kEntryPoint))))
        module.failure = library->errorString();
    return *loaded.insert(path, module);
}

} // namespace

QString WebEngineViewPort::defaultModule()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(WebEngineModule::kFileName));
}

QByteArrayList WebEngineViewPort::configuredTrustedCertificates()
{
    QByteArrayList out;
    try {
        // The setting is a comma-separated list of hex digests. fromHex skips characters that are
        // not hex digits, so "AB:CD, EF" yields two entries, the bytes AB CD and the byte EF.
        for (const QString& digest : ApiConstant::str(QStringLiteral("PAYMENT_PAGE_TRUSTED_CERT_SHA256")).split(QLatin1Char(','), Qt::SkipEmptyParts))
            out << QByteArray::fromHex(digest.trimmed().toLatin1());
    } catch (...) {
        // Not named: nothing is trusted beyond the system's roots.
    }
    return out;
}

WebEngineViewPort::WebEngineViewPort(LogHub* log, QByteArrayList trustedCertificates, const QString& module)
{
    prepareEngine();
    const LoadedModule& loaded = loadModule(module);
    // The permission hook starts a coroutine that can outlast the port, hence the guarded pointer;
    // the other hooks use this directly, as the engine calls them only while the port owns it.
    QPointer<WebEngineViewPort> self(this);
    WebEngineViewHooks hooks{
        .allowsNavigation = [](const QUrl& url) { return isAllowedNavigation(url); },
        .titleChanged = [this](const QString& title) { Q_EMIT titleChanged(title); },
        .urlChanged = [this](const QUrl& url) { Q_EMIT urlChanged(url); },
        .loadingChanged = [this](bool loading) { Q_EMIT loadingChanged(loading); },
        .loadFailed = [this](const QString& error) { Q_EMIT loadFailed(error); },
        .navigationRefused = [this](const QUrl& url) { Q_EMIT navigationRefused(url); },
        .newWindowRefused = [this](const QUrl& url) { Q_EMIT newWindowRefused(url); },
        .permissionRequested =
            [self](const QUrl& origin, WebFeature feature, std::function<void(bool)> answer) {
                spawn(
                    [self, origin, feature, answer = std::move(answer)]() -> QCoro::Task<> {
                        // Stays false when the port is already gone, so the request is still
                        // answered, with a denial.
                        bool allowed = false;
                        if (self)
                            allowed = co_await self->askPermission({origin, feature});
                        answer(allowed);
                    },
                    QStringLiteral("web_engine_view_port askPermission"));
            },
    };
    if (loaded.make)
        engine_.reset(loaded.make(&trustedCertificates, &hooks));
    if (!engine_) {
        // Tells a module that loaded but returned null from one that could not be loaded or lacks
        // the entry point.
        failure_ = loaded.make ? QStringLiteral("the web engine could not be started") : loaded.failure;
        if (log)
            log->error(QStringLiteral("web_engine_view_port load module error: ") + failure_);
    }
}

WebEngineViewPort::~WebEngineViewPort()
{
    // The engine goes first, while the port its hooks point to is still whole.
    engine_.reset();
    delete emptyView_.data();
}

QWidget* WebEngineViewPort::view()
{
    if (engine_)
        return engine_->view();
    // Made again if a parent widget has deleted the earlier one.
    if (!emptyView_)
        emptyView_ = new QWidget;
    return emptyView_;
}

void WebEngineViewPort::load(const QUrl& url)
{
    // The rule is applied before the engine is looked at, so a forbidden address gives
    // navigationRefused even when no engine exists.
    if (!isAllowedNavigation(url)) {
        Q_EMIT navigationRefused(url);
        return;
    }
    // Without an engine the failure is emitted during this call, so listeners must be connected
    // before load.
    if (engine_)
        engine_->load(url);
    else
        Q_EMIT loadFailed(failure_);
}

void WebEngineViewPort::setBackgroundColor(const QColor& color)
{
    if (engine_)
        engine_->setBackgroundColor(color);
}

QWebEnginePage* WebEngineViewPort::page() const { return engine_ ? engine_->page() : nullptr; }
QWebEngineProfile* WebEngineViewPort::profile() const { return engine_ ? engine_->profile() : nullptr; }
