/*
 * Carries a stop signal from the signal handler into the event loop through a pipe. The handler
 * writes one byte, the notifier wakes on the read end, and the real work runs there as ordinary
 * code.
 */
#include "engine/termination_signals.h"

#include "engine/engine.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT};

extern "C" void onTerminationSignal(int signo)
{
    // write() may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = char(signo);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void endEventLoopOnTerminationSignals(QObject* owner)
{
    if (signalPipe[0] >= 0)
        return;
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("the stop signals cannot be handled");
        return;
    }
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        char bytes[16];
        // The read end is non-blocking, so draining stops once the pipe is empty instead of
        // stalling the event loop.
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        // SA_RESETHAND has reset just the signal that arrived; this covers the other one too.
        for (int signo : kSignals)
            std::signal(signo, SIG_DFL);
        notifier->setEnabled(false);
        if (const auto& handler = Engine::terminationHandler()) {
            handler();
            return;
        }
        // exit() rather than quit(): quit() asks the windows first, and a window that hides
        // itself instead of closing would refuse.
        QCoreApplication::exit(0);
    });

    // Installed last, so the pipe and its notifier exist before a signal can reach the handler.
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND; // a second signal before the loop has run: default
    for (int signo : kSignals) {
        struct sigaction before {};
        if (::sigaction(signo, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signo, &action, nullptr);
    }
}
