/*
 * Loads the application library, starts it through its entry point and runs queued callbacks after
 * the view has painted. Both jobs go through zero-delay timers: run() resolves the entry point at
 * once but calls it a turn later, and callbacks wait in nextFrame_ until the event filter sees a
 * paint and schedules them. The current engine, the exception hook and the termination handler are
 * process-wide, while plugins, root widget and callbacks belong to one engine.
 */
#include "engine/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLibrary>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {
Engine* currentEngine = nullptr;
}

EngineProject EngineProject::forProgramFolder(const QString& programFolder, const QStringList& arguments)
{
    // For the folder /opt/p this gives /opt/p/data as the data folder and /opt/p/data/app.so as
    // the library.
    const QString data = QDir(programFolder).filePath(QStringLiteral("data"));
    return EngineProject{data, QDir(data).filePath(QStringLiteral("app.so")), arguments};
}

BinaryMessenger& PluginRegistrar::messenger() const { return engine_.messenger(); }
QWidget* PluginRegistrar::view() const { return engine_.view(); }

Engine::Engine(EngineProject project, QWidget* view)
    : project_(std::move(project)), view_(view)
{
    // The engine built last becomes the current one.
    currentEngine = this;
    if (view_) {
        auto* layout = new QVBoxLayout(view_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The view's own paint, and the update request of its window: a root widget that
        // paints all of the view may leave the view itself without a paint event.
        view_->installEventFilter(this);
        // When the view is itself the window, the filter above already receives both kinds of
        // event.
        if (view_->window() != view_)
            view_->window()->installEventFilter(this);
    }
}

Engine::~Engine()
{
    // A newer engine may have taken over; destroying an older one must not clear it.
    if (currentEngine == this)
        currentEngine = nullptr;
}

Engine* Engine::instance() { return currentEngine; }

namespace {
Engine::UncaughtExceptionHook& hookSlot()
{
    // Built on first use, so a hook can be set before an engine exists.
    static Engine::UncaughtExceptionHook hook;
    return hook;
}
} // namespace

void Engine::setUncaughtExceptionHook(UncaughtExceptionHook hook) { hookSlot() = std::move(hook); }
const Engine::UncaughtExceptionHook& Engine::uncaughtExceptionHook() { return hookSlot(); }

namespace {
Engine::TerminationHandler& terminationSlot()
{
    static Engine::TerminationHandler handler;
    return handler;
}
} // namespace

void Engine::setTerminationHandler(TerminationHandler handler) { terminationSlot() = std::move(handler); }
const Engine::TerminationHandler& Engine::terminationHandler() { return terminationSlot(); }

bool Engine::run()
{
    // library_ is set only once the entry point is resolved, so a failed run() can be tried again.
    if (library_) {
        error_ = QStringLiteral("the application library is already running");
        return false;
    }
    auto library = std::make_unique<QLibrary>(project_.appLibraryPath);
    if (!QFileInfo::exists(project_.appLibraryPath)) {
        error_ = QStringLiteral("%1 does not exist").arg(QDir::toNativeSeparators(project_.appLibraryPath));
        return false;
    }
    if (!library->load()) {
        error_ = library->errorString();
        return false;
    }
    auto entry = reinterpret_cast<AppEntryPoint>(library->resolve(kAppEntrySymbol));
    if (!entry) {
        error_ = QStringLiteral("%1 has no entry point %2").arg(QDir::toNativeSeparators(project_.appLibraryPath),
                                                                 QString::fromLatin1(kAppEntrySymbol));
        // Destroying a QLibrary does not unload it, so this path does it explicitly.
        library->unload();
        return false;
    }
    library_ = std::move(library);
    // With this as context, the call is dropped if the engine is destroyed first.
    QTimer::singleShot(0, this, [this, entry] {
        // Owns the bytes argv points to, and is filled completely before any pointer is taken.
        // Both vectors end with this lambda, so the pointers are valid only during the entry call.
        std::vector<QByteArray> utf8;
        for (const QString& a : project_.arguments)
            utf8.push_back(a.toUtf8());
        std::vector<const char*> argv;
        for (const QByteArray& a : utf8)
            argv.push_back(a.constData());
        // Not counted in argc: two arguments give argc 2 and three argv entries.
        argv.push_back(nullptr);
        const int rc = entry(int(utf8.size()), argv.data());
        if (rc != 0) {
            std::fprintf(stderr, "The application did not start (code %d).\n", rc);
            QCoreApplication::exit(rc);
        }
    });
    return true;
}

PluginRegistrar* Engine::registrarForPlugin(const QString& pluginName)
{
    auto& slot = registrars_[pluginName];
    if (!slot) {
        slot = std::make_unique<PluginRegistrar>(*this, pluginName);
        registrationOrder_ << pluginName;
    }
    return slot.get();
}

void Engine::setRootWidget(QWidget* root)
{
    if (!view_)
        return;
    // Deferred deletion lets a handler of the old root still finish; passing the same root again
    // keeps it.
    if (root_ && root_ != root)
        root_->deleteLater();
    root_ = root;
    if (root)
        view_->layout()->addWidget(root);
}

void Engine::addNextFrameCallback(std::function<void()> fn)
{
    nextFrame_.push_back(std::move(fn));
    if (view_)
        view_->update();
}

void Engine::forceRedraw()
{
    if (!view_)
        return;
    view_->update();
    for (QWidget* w : view_->findChildren<QWidget*>())
        w->update();
}

void Engine::reloadSystemFonts()
{
    // Qt reads the system fonts on demand; a repaint picks up the current ones.
    forceRedraw();
}

bool Engine::eventFilter(QObject* watched, QEvent* event)
{
    const bool painted = (watched == view_ && event->type() == QEvent::Paint) ||
                         (view_ && watched == view_->window() && event->type() == QEvent::UpdateRequest);
    // A single frame can bring both a paint and an update request; the flag keeps that to one
    // timer.
    if (painted && !nextFrame_.empty() && !frameCallbacksQueued_) {
        // Run after the paint has finished and the frame has been handed to the window system.
        frameCallbacksQueued_ = true;
        QTimer::singleShot(0, this, &Engine::runNextFrameCallbacks);
    }
    return QObject::eventFilter(watched, event);
}

void Engine::runNextFrameCallbacks()
{
    frameCallbacksQueued_ = false;
    // Taking the list first lets a callback add another without disturbing the loop. If A and B
    // are queued and A adds C, A and B run now and C waits for a later paint.
    auto callbacks = std::exchange(nextFrame_, {});
    for (auto& fn : callbacks) {
        try {
            fn();
        } catch (...) {
            // One failing callback must not cost the others their frame.
            if (const auto& hook = uncaughtExceptionHook())
                hook(std::current_exception());
        }
    }
}

ViewController::ViewController(int width, int height, EngineProject project, QWidget* parentWindow)
    : view_(new QWidget(parentWindow))
{
    view_->setObjectName(QStringLiteral("engine_view"));
    view_->resize(width, height);
    engine_ = std::make_unique<Engine>(std::move(project), view_);
}

// Destroys the engine only; the view is left to its Qt parent.
ViewController::~ViewController() = default;
