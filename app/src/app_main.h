#pragma once
// The application's start-up, in its fixed order. Each step is awaited before the next.

#include <QStringList>
#include <qcoro/qcorotask.h>

class LogHub;

// Start-up steps up to and including the window; throws when one fails.
QCoro::Task<> appMain(QStringList args);

// Creates the shared log and installs the global state-holder observer bound to it.
LogHub& startLogger();
