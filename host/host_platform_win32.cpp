#include "host/host_platform.h"

#include "host/host_window.h"
#include "host/win32/process_win32.h"
#include "host/win32/program_folder_win32.h"
#include "host/win32/single_instance_win32.h"

#include <QMessageBox>
#include <QString>

#include <cstdio>
#include <optional>

namespace {

// An elevated program whose folder ordinary users can write can be taken over through that folder.
void warnWhenProgramFolderIsOpen()
{
    if (win32::programFolderAccess() != win32::FolderAccess::openToOrdinaryUsers)
        return;
    const QString text = QStringLiteral(
        "The folder Zanto VPN runs from can be changed by ordinary users. Zanto VPN runs with administrator "
        "rights, so anyone who can change that folder can take over this computer. Install Zanto VPN into a "
        "folder only administrators can change (for example under Program Files).");
    std::fprintf(stderr, "Warning: %s\n", qPrintable(text));
    QMessageBox::warning(nullptr, QString::fromLatin1(HostWindow::kTitle), text);
}

} // namespace

struct HostPlatform::State {
    win32::SingleInstanceMutex instance;
    std::optional<win32::ComApartment> com;
    QStringList arguments;
};

// main's arguments are in the ANSI code page: claim() reads the UTF-16 command line instead.
HostPlatform::HostPlatform(QStringList) : state_(std::make_unique<State>()) {}
HostPlatform::~HostPlatform() = default;

HostPlatform::Claim HostPlatform::claim()
{
    // Libraries load only from System32 and the program folder, never from the working folder.
    win32::restrictLibrarySearchPath();
    state_->instance = win32::claimSingleInstance();
    switch (state_->instance.outcome) {
    case win32::SingleInstanceClaim::alreadyHeld:
        return win32::bringRunningWindowForward(win32::kMainWindowTitle) ? Claim::secondForwarded : Claim::secondUnanswered;
    case win32::SingleInstanceClaim::heldByStranger:
        // The start ends with a message; its console line needs the console.
        win32::attachParentConsole();
        return Claim::nameTaken;
    case win32::SingleInstanceClaim::owner:
    case win32::SingleInstanceClaim::unguarded:
        break;
    }
    win32::attachParentConsole();
    state_->com.emplace();
    for (const std::string& argument : win32::commandLineArgumentsUtf8())
        state_->arguments << QString::fromStdString(argument);
    return Claim::first;
}

void HostPlatform::withApplication() { warnWhenProgramFolderIsOpen(); }

QStringList HostPlatform::arguments() const { return state_->arguments; }

// The window answers the request itself (HostWindow::nativeEvent).
void HostPlatform::serve(HostWindow&) {}
