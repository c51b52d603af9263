#pragma once
// The platform's part of the program's start (host_platform_win32.cpp / host_platform_posix.cpp),
// in the order main takes its steps.
//
// On Windows: libraries load only from System32 and the program folder, one instance runs per
// machine (win32/single_instance_win32.h), the console of the starting process is attached, the
// thread's COM apartment lasts as long as this object, the arguments come from the process's
// UTF-16 command line, and once the application object exists the program warns when ordinary
// users can change its folder; the main window answers a later start's request itself
// (HostWindow::nativeEvent). Elsewhere: one instance runs per user (single_instance.h), the
// arguments are main's, and the running instance listens for a later start's request once its
// window exists.

#include <QStringList>

#include <memory>

class HostWindow;

class HostPlatform {
public:
    enum class Claim {
        first,            // this process runs as the one instance (or without the guarantee)
        secondForwarded,  // another instance runs and was asked to bring its window forward
        secondUnanswered, // another instance holds the claim, but none of it took the request
        nameTaken,        // the claim's name is held by something that is not this program (Windows)
    };

    // argumentsAfterProgram: main's arguments after the program's name. The Windows part reads its
    // own from the process's UTF-16 command line instead (main's are in the ANSI code page).
    explicit HostPlatform(QStringList argumentsAfterProgram);
    ~HostPlatform();
    HostPlatform(const HostPlatform&) = delete;
    HostPlatform& operator=(const HostPlatform&) = delete;

    // Before the application object, right after the environment is secured.
    Claim claim();
    // Right after the application object is set up.
    void withApplication();
    // The program's arguments without the program path, for the application; after claim.
    QStringList arguments() const;
    // Once the main window exists: a later start's request brings it forward.
    void serve(HostWindow& window);

private:
    struct State;
    std::unique_ptr<State> state_;
};
