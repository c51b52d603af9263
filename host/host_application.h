#pragma once
// The Qt application object of the host. Exceptions that escape an event handler or a slot
// end here; they go to the uncaught-failure hook the application installs, and the program
// keeps running.

#include <QApplication>

#include <exception>
#include <functional>

class HostApplication : public QApplication {
public:
    HostApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};
