#pragma once
// The engine: stands between the host program and the application library.
//
// The host builds an EngineProject, a ViewController creates the Engine and its view inside the
// main window, the host registers its plugins through registrarForPlugin(name), and run() loads
// the application library and calls its entry point on the next turn of the event loop, so the
// plugins are registered before the application starts.
//
// The application reaches the engine through Engine::instance(): the view to put its root
// widget in, the messenger of the method channels, the adapters plugins provide, the next-frame
// callback, forced redraw and font reload.

#include "engine/engine_export.h"
#include "engine/engine_project.h"
#include "engine/method_channel.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

class Engine;

// Handed to each plugin's registration entry point.
class ZANTO_ENGINE_API PluginRegistrar {
public:
    PluginRegistrar(Engine& engine, QString pluginName) : engine_(engine), name_(std::move(pluginName)) {}
    const QString& pluginName() const { return name_; }
    Engine& engine() const { return engine_; }
    BinaryMessenger& messenger() const;
    QWidget* view() const;

private:
    Engine& engine_;
    QString name_;
};

// The application's entry point in the application library: the arguments as UTF-8 texts.
// Returns 0 when the application started.
using AppEntryPoint = int (*)(int argc, const char* const* argv);
inline constexpr const char* kAppEntrySymbol = "ZantoAppMain";

class ZANTO_ENGINE_API Engine : public QObject {
    Q_OBJECT
public:
    Engine(EngineProject project, QWidget* view);
    ~Engine() override;

    static Engine* instance();

    // Where the host's event loop hands exceptions that escaped an event handler or a slot.
    using UncaughtExceptionHook = std::function<void(std::exception_ptr)>;
    static void setUncaughtExceptionHook(UncaughtExceptionHook hook);
    static const UncaughtExceptionHook& uncaughtExceptionHook();

    // What a stop request of the system (SIGTERM, SIGINT on POSIX) runs on the event loop;
    // without one the event loop ends with code 0 (see termination_signals.h).
    using TerminationHandler = std::function<void()>;
    static void setTerminationHandler(TerminationHandler handler);
    static const TerminationHandler& terminationHandler();

    const EngineProject& project() const { return project_; }
    QWidget* view() const { return view_; }
    BinaryMessenger& messenger() { return messenger_; }

    // Loads the application library and calls its entry point on the next event-loop turn.
    // Returns false (with errorString()) when the library or its entry point cannot be found.
    // When the entry point returns non-zero, the event loop is ended with that code.
    bool run();
    QString errorString() const { return error_; }

    // The registrar of a plugin; the same registrar for the same name.
    PluginRegistrar* registrarForPlugin(const QString& pluginName);
    // The names registrars were handed out for, in the order they were first asked for.
    QStringList registeredPlugins() const { return registrationOrder_; }

    // Adapters: the objects a plugin makes available to the application, keyed by their
    // interface type. provide() replaces an earlier adapter of the same interface.
    template <typename T>
    void provide(std::shared_ptr<T> adapter) { adapters_[std::type_index(typeid(T))] = std::move(adapter); }
    template <typename T>
    std::shared_ptr<T> adapter() const
    {
        auto it = adapters_.find(std::type_index(typeid(T)));
        return it == adapters_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }

    // Puts the application's root widget into the view (replacing an earlier one).
    void setRootWidget(QWidget* root);
    QWidget* rootWidget() const { return root_; }

    // Calls fn once, on the event-loop turn after the view's window has next been painted.
    // While the window is hidden, the callbacks wait for it to be shown.
    void addNextFrameCallback(std::function<void()> fn);
    void forceRedraw();
    void reloadSystemFonts();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runNextFrameCallbacks();

    EngineProject project_;
    QPointer<QWidget> view_;
    QPointer<QWidget> root_;
    BinaryMessenger messenger_;
    std::map<QString, std::unique_ptr<PluginRegistrar>> registrars_;
    QStringList registrationOrder_;
    std::map<std::type_index, std::shared_ptr<void>> adapters_;
    std::vector<std::function<void()>> nextFrame_;
    bool frameCallbacksQueued_ = false;
    QString error_;
    std::unique_ptr<class QLibrary> library_;
};

// Creates the engine and its view for a client size inside a parent window.
class ZANTO_ENGINE_API ViewController {
public:
    ViewController(int width, int height, EngineProject project, QWidget* parentWindow);
    ~ViewController();
    Engine* engine() const { return engine_.get(); }
    QWidget* view() const { return view_; }

private:
    QWidget* view_;
    std::unique_ptr<Engine> engine_;
};
