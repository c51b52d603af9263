#pragma once
// The Qt application object of a program that hosts the engine. An exception that escapes an
// event handler or a slot ends here instead of unwinding through Qt: it goes to the engine's
// uncaught-exception hook (the application installs one that logs and reports it), the event
// counts as not handled, and the program keeps running.
//
// SIGTERM and SIGINT run the application's termination handler, else end its event loop with code 0
// (see termination_signals.h).

#include "engine/engine_export.h"

#include <QApplication>

class ZANTO_ENGINE_API EngineApplication : public QApplication {
    Q_OBJECT
public:
    EngineApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
