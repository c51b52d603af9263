/*
 * Keeps one running instance through a SingleInstance that lives as long as the HostPlatform.
 * claim() settles whether this process goes on, and serve() later ties activation requests to the
 * window.
 */
#include "host/host_platform.h"

#include "host/host_window.h"
#include "host/single_instance.h"

struct HostPlatform::State {
    SingleInstance instance{SingleInstance::runtimeFolder()};
    QStringList arguments;
};

HostPlatform::HostPlatform(QStringList argumentsAfterProgram) : state_(std::make_unique<State>())
{
    state_->arguments = std::move(argumentsAfterProgram);
}
HostPlatform::~HostPlatform() = default;

HostPlatform::Claim HostPlatform::claim()
{
    // Any outcome but secondary counts as first, so a start that could not get the guarantee still
    // runs.
    if (state_->instance.claim() != SingleInstance::Claim::secondary)
        return Claim::first;
    return state_->instance.activatePrimary() ? Claim::secondForwarded : Claim::secondUnanswered;
}

void HostPlatform::withApplication() {}

QStringList HostPlatform::arguments() const { return state_->arguments; }

void HostPlatform::serve(HostWindow& window)
{
    state_->instance.listen();
    QObject::connect(&state_->instance, &SingleInstance::activationRequested, &window, &HostWindow::bringForward);
}
