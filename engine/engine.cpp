#include "engine/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFontDatabase>
#include <QLibrary>
#include <QTimer>
#include <QVBoxLayout>

namespace {
Engine* currentEngine = nullptr;
}

EngineProject EngineProject::forProgramFolder(const QString& programFolder, const QStringList& arguments)
{
    const QString data = QDir(programFolder).filePath(QStringLiteral("data"));
    return EngineProject{data, QDir(data).filePath(QStringLiteral("app.so")), arguments};
}

BinaryMessenger& PluginRegistrar::messenger() const { return engine_.messenger(); }
QWidget* PluginRegistrar::view() const { return engine_.view(); }

Engine::Engine(EngineProject project, QWidget* view)
    : project_(std::move(project)), view_(view)
{
    currentEngine = this;
    if (view_) {
        auto* layout = new QVBoxLayout(view_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        view_->installEventFilter(this);
    }
}

Engine::~Engine()
{
    if (currentEngine == this)
        currentEngine = nullptr;
}

Engine* Engine::instance() { return currentEngine; }

namespace {
Engine::UncaughtExceptionHook& hookSlot()
{
    static Engine::UncaughtExceptionHook hook;
    return hook;
}
} // namespace

void Engine::setUncaughtExceptionHook(UncaughtExceptionHook hook) { hookSlot() = std::move(hook); }
const Engine::UncaughtExceptionHook& Engine::uncaughtExceptionHook() { return hookSlot(); }

bool Engine::run()
{
    library_ = std::make_unique<QLibrary>(project_.appLibraryPath);
    if (!library_->load()) {
        error_ = library_->errorString();
        return false;
    }
    auto entry = reinterpret_cast<AppEntryPoint>(library_->resolve(kAppEntrySymbol));
    if (!entry) {
        error_ = QStringLiteral("%1 has no entry point %2").arg(project_.appLibraryPath, QString::fromLatin1(kAppEntrySymbol));
        return false;
    }
    QTimer::singleShot(0, this, [this, entry] {
        std::vector<QByteArray> utf8;
        for (const QString& a : project_.arguments)
            utf8.push_back(a.toUtf8());
        std::vector<const char*> argv;
        for (const QByteArray& a : utf8)
            argv.push_back(a.constData());
        argv.push_back(nullptr);
        entry(int(utf8.size()), argv.data());
    });
    return true;
}

PluginRegistrar* Engine::registrarForPlugin(const QString& pluginName)
{
    auto& slot = registrars_[pluginName];
    if (!slot)
        slot = std::make_unique<PluginRegistrar>(*this, pluginName);
    return slot.get();
}

QStringList Engine::registeredPlugins() const
{
    QStringList names;
    for (const auto& [name, _] : registrars_)
        names << name;
    return names;
}

void Engine::setRootWidget(QWidget* root)
{
    if (!view_)
        return;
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
    if (watched == view_ && event->type() == QEvent::Paint && !nextFrame_.empty())
        QTimer::singleShot(0, this, &Engine::runNextFrameCallbacks);
    return QObject::eventFilter(watched, event);
}

void Engine::runNextFrameCallbacks()
{
    auto callbacks = std::exchange(nextFrame_, {});
    for (auto& fn : callbacks)
        fn();
}

ViewController::ViewController(int width, int height, EngineProject project, QWidget* parentWindow)
    : view_(new QWidget(parentWindow))
{
    view_->setObjectName(QStringLiteral("engine_view"));
    view_->resize(width, height);
    engine_ = std::make_unique<Engine>(std::move(project), view_);
}

ViewController::~ViewController() = default;
