#pragma once
// The developer tools at the end of the "Language and appearance" section: twelve plain entries
// in Russian (both languages), shown only in developer mode and taking no space otherwise.
//
// The test server time is picked as a local date (today first, 2000-01-01 … 2100-01-01) and then
// a time of day; either picker cancelled clears a stored test time; the column gone after the
// date ends the flow with no call. The domain popup offers the fixed list of the test-domain
// holder only; apply and reset store or remove the domain and end the program (without
// disconnecting: the domain takes effect at the next start).

#include "presentation/bloc/vpn/vpn_ports.h"

#include "foundation/router/navigator.h"

#include <QDate>
#include <QPointer>
#include <QTime>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ButtonRedirect;
class PopupHost;
class SnackBarHost;
class SubscriptionInfoCubit;
class TestDomainCubit;
class UpdateAppCubit;
class VpnCubit;
class QVBoxLayout;

// The date and time pickers of the test server time: the chosen value, none when cancelled.
class DateTimePickers {
public:
    virtual ~DateTimePickers() = default;
    [[nodiscard]] virtual QCoro::Task<std::optional<QDate>> pickDate(QDate initial, QDate first, QDate last) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<QTime>> pickTime(QTime initial) = 0;
};

// The pickers as dialogs on popups: a calendar, and hours and minutes.
class DialogDateTimePickers : public DateTimePickers {
public:
    explicit DialogDateTimePickers(std::shared_ptr<PopupHost> popups) : popups_(std::move(popups)) {}

    [[nodiscard]] QCoro::Task<std::optional<QDate>> pickDate(QDate initial, QDate first, QDate last) override;
    [[nodiscard]] QCoro::Task<std::optional<QTime>> pickTime(QTime initial) override;

private:
    std::shared_ptr<PopupHost> popups_;
};

// Seconds since the epoch of a local date and time (hours and minutes).
qint64 localSecondsOf(QDate date, QTime time);
// The local "dd.MM.yyyy HH:mm" of seconds since the epoch.
QString localDateTimeText(qint64 seconds);
// A short notice on bars at the bottom of the window that holds context, for the given time.
void showDeveloperNotice(SnackBarHost& bars, QWidget* context, const QString& text, std::chrono::milliseconds duration);

// The developer actions of the connection holder: their notices on the bars that `bars` gives
// at each notice (the window's, which the developer column shows its own on; none, no notice),
// and a file "shared" by showing its folder in the desktop's file manager.
class DeveloperNotices : public VpnDeveloperUi {
public:
    explicit DeveloperNotices(std::function<std::shared_ptr<SnackBarHost>()> bars);

    void showMessage(QWidget* context, const QString& text) override;
    [[nodiscard]] QCoro::Task<> shareFile(QWidget* context, QString path, QString caption) override;

private:
    std::function<std::shared_ptr<SnackBarHost>()> bars_;
};

class DeveloperDebugButtons : public QWidget {
public:
    struct Deps {
        // The holders the entries act on; each may be null, and then its entries do nothing.
        VpnCubit* vpn = nullptr;
        SubscriptionInfoCubit* subscription = nullptr;
        TestDomainCubit* domains = nullptr;
        UpdateAppCubit* update = nullptr;
        // Where the domain popup opens, where the notices show, what entry 3 asks for the date
        // and time, and where the log screen opens; all required.
        std::shared_ptr<PopupHost> popups;
        std::shared_ptr<SnackBarHost> snackBars;
        std::shared_ptr<DateTimePickers> pickers;
        std::optional<Navigator> navigator;
    };

    explicit DeveloperDebugButtons(Deps deps, QWidget* parent = nullptr);

    void setDeveloperMode(bool on);
    // The twelve entries in order (empty while developer mode is off).
    QList<ButtonRedirect*> entries() const { return entries_; }
    // Entry 3: the pickers, then the test server time.
    [[nodiscard]] QCoro::Task<> pickServerTime();

private:
    void build();

    QPointer<VpnCubit> vpn_;
    QPointer<SubscriptionInfoCubit> subscription_;
    QPointer<TestDomainCubit> domains_;
    QPointer<UpdateAppCubit> update_;
    std::shared_ptr<PopupHost> popups_;
    std::shared_ptr<SnackBarHost> snackBars_;
    std::shared_ptr<DateTimePickers> pickers_;
    std::optional<Navigator> navigator_;
    QVBoxLayout* layout_;
    QWidget* column_ = nullptr;
    QList<ButtonRedirect*> entries_;
    bool on_ = false;
};

class SelectDomainPopup : public QWidget {
public:
    explicit SelectDomainPopup(TestDomainCubit& domains, QWidget* parent = nullptr);

private:
    void render();

    QPointer<TestDomainCubit> domains_;
    QWidget* list_ = nullptr;
};
