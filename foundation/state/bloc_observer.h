#pragma once
// The global state-holder observer: one for the process, told of every holder's creation,
// closing and errors. install() replaces it (start-up installs the logging observer).

#include <QString>

#include <exception>
#include <memory>

class CubitBase;
class LogHub;

class BlocObserver {
public:
    virtual ~BlocObserver() = default;
    virtual void onCreate(CubitBase&) {}
    virtual void onClose(CubitBase&) {}
    virtual void onError(CubitBase&, std::exception_ptr, const QString& /*stack*/) {}

    static BlocObserver& current();
    static void install(std::shared_ptr<BlocObserver> observer);
};

// Logs "<Class> created", "<Class> closed" and errors under the holder's class name.
class LoggingBlocObserver : public BlocObserver {
public:
    explicit LoggingBlocObserver(LogHub& log) : log_(log) {}
    void onCreate(CubitBase& holder) override;
    void onClose(CubitBase& holder) override;
    void onError(CubitBase& holder, std::exception_ptr error, const QString& stack) override;

private:
    LogHub& log_;
};
