/*
 * Builds the column of developer tools in the settings, the date and time dialogs they use, and
 * the popup that selects a test domain. setDeveloperMode() creates or destroys the whole column,
 * and build() ties each entry to an action on a cubit, a popup or the navigator. The pickers
 * return an empty optional when nothing was chosen, which pickServerTime() turns into clearing the
 * test time. Because dialogs and requests can outlast the column, actions and coroutines hold
 * guarded or shared pointers and test them again after waiting.
 */
#include "presentation/screens/settings/widgets/developer_debug_buttons.h"

#include "core/config/routing/route_paths.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/text_style_app.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/async.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/test_domain/test_domain_cubit.h"
#include "presentation/bloc/update_app/update_app_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/buttons/button_redirect.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/layout/flex_app.h"
#include "presentation/common_widgets/tiles/list_tiles.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/popups/snack_bar.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/screens/shared/settings_panes.h"

#include "foundation/core/app_error.h"

#include <QCalendarWidget>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QDateTime>
#include <QFrame>
#include <QScrollArea>
#include <QTextCharFormat>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {
// Shared by the entries whose change takes effect only after the application is started again.
const QString kRestartNeeded = QStringLiteral("Необходим перезапуск приложения");
const QColor kDebugRed(0xFF, 0x06, 0x33);

// A one-pixel line drawn purely by its background. The colour is read from the theme once, when
// the line is made, and does not follow later theme changes by itself.
QFrame* divider()
{
    auto* line = new QFrame;
    line->setFixedHeight(1);
    // A plain child widget does not paint its palette's window colour unless this is on, and the
    // line would be invisible.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, CurrentTheme::data().focusColor);
    line->setPalette(palette);
    return line;
}

// A dialog body with a picker and "OK" / "Отмена"; OK closes it with value().
template <typename Picker, typename Value>
QWidget* pickerPopup(const QString& title, Picker* picker, std::function<QVariant()> value)
{
    // An outer widget is created first, because both buttons need the popup as the target to
    // close, while the body that contains them can only be set once they exist.
    auto* popup = new QWidget;
    picker->setMinimumWidth(280); // the buttons' row below keeps its captions on one line
    // Closes without passing a value. The callers treat a result that is not a valid date or time
    // as "nothing chosen".
    auto* cancel = new ButtonMain({.action = [target = popup] { closeTopPopup(target); }, .text = QStringLiteral("Отмена"), .style = ButtonStyleType::transparent});
    // The value is read at the moment of the press, not when the dialog is built, so it carries
    // the picker's final state.
    auto* ok = new ButtonMain({.action = [target = popup, value] { closeTopPopup(target, value()); }, .text = QStringLiteral("OK")});
    setPopupBody(popup, new CustomPopup({.children = {picker, new RowApp({.children = {expanded(cancel), expanded(ok)}, .spacing = 16})},
                                         .title = title,
                                         .crossAxisAlignment = CrossAxisAlignment::stretch}));
    return popup;
}
// Gives the colour as #AARRGGBB with the alpha first, the order Qt style sheets expect for eight
// digits. An opaque FF0633 becomes #ffff0633, so translucent theme colours keep their alpha.
QString rgba(const QColor& c) { return c.name(QColor::HexArgb); }

// The domains scroll in the height the dialog has left for them, at least one row; the warning
// and the buttons under them keep their whole height.
class DomainListScroll : public QScrollArea {
public:
    explicit DomainListScroll(QWidget* list)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(true);
        setWidget(list);
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
        list->setAutoFillBackground(false); // setWidget() turns it on
        // A scroll area is Expanding by default and would claim spare height. With Preferred it
        // asks for the height of its list and can be squeezed down to the minimum hint below.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        setFocusPolicy(Qt::NoFocus); // the domains in it are the stops
        fadeScrollEdges(this, popupFill);
    }
    // QScrollArea limits its own size hint to a multiple of the font height; the list's hint is
    // returned instead, so a long list is shown whole where the dialog has room.
    QSize sizeHint() const override { return widget()->sizeHint(); }
    QSize minimumSizeHint() const override
    {
        // The list must already have a layout when this is called. An empty list has no first item
        // and gives a minimum height of 0.
        const QLayoutItem* first = widget()->layout()->itemAt(0);
        return {widget()->minimumSizeHint().width(), first ? first->sizeHint().height() : 0};
    }
};

// The pickers in the theme's colours and the kit's font: the popup's fill, the foreground for
// text and frames, the accent red for the choice.
void applyTheme(QCalendarWidget* calendar)
{
    const ThemeData& theme = CurrentTheme::data();
    // The foreground at 35 percent opacity, used for the days the calendar disables because they
    // lie outside the allowed range.
    QColor off = theme.hintColor;
    off.setAlphaF(0.35);
    calendar->setFont(TextStyleApp::getTextStyle(TextNumberStyle::body).font());
    // The placeholders are %1 for the fill, %2 for text and frames, %3 for the selection and %4
    // for disabled days. The arguments must keep this order.
    calendar->setStyleSheet(
        QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar { background: %1; border-bottom: 1px solid %2; }"
                       "QCalendarWidget QToolButton { color: %2; background: transparent; border: none; padding: 4px 8px; }"
                       "QCalendarWidget QToolButton::menu-indicator { image: none; width: 0; }"
                       "QCalendarWidget QMenu { background: %1; color: %2; }"
                       "QCalendarWidget QSpinBox { background: %1; color: %2; border: 1px solid %2; border-radius: 4px; }"
                       "QCalendarWidget QAbstractItemView { background: %1; alternate-background-color: %1; color: %2; selection-background-color: %3; selection-color: #FFFDFDFD; outline: 0; }"
                       "QCalendarWidget QAbstractItemView:disabled { color: %4; }")
            .arg(rgba(theme.primaryColor), rgba(theme.hintColor), rgba(theme.primaryColorLight), rgba(off)));
    // Header and weekday colours come from the calendar's text formats, so they are set here in
    // addition to the style sheet: working days in the foreground colour, weekends in the accent.
    QTextCharFormat plain;
    plain.setForeground(theme.hintColor);
    QTextCharFormat weekend;
    weekend.setForeground(theme.primaryColorLight);
    calendar->setHeaderTextFormat(plain);
    for (Qt::DayOfWeek day : {Qt::Monday, Qt::Tuesday, Qt::Wednesday, Qt::Thursday, Qt::Friday})
        calendar->setWeekdayTextFormat(day, plain);
    for (Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday})
        calendar->setWeekdayTextFormat(day, weekend);
    // The style's month arrows are green pictures: text arrows in the foreground colour instead.
    const std::pair<const char*, QString> arrows[] = {{"qt_calendar_prevmonth", QStringLiteral("\u2039")}, {"qt_calendar_nextmonth", QStringLiteral("\u203A")}};
    // The buttons are found by the object names Qt gives them inside the calendar. If a name is
    // not found, that button simply keeps its normal look.
    for (const auto& [name, text] : arrows)
        if (auto* button = calendar->findChild<QToolButton*>(QLatin1String(name))) {
            // The icon is removed and the style set to text only, as otherwise the picture could
            // still be drawn in place of the character.
            button->setIcon(QIcon());
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setText(text);
        }
}

// The time in the kit's font and colours, its step arrows the kit's icon buttons beside it (the
// style sheet's own arrows cannot be coloured).
QWidget* themedTimePicker(QTimeEdit* edit)
{
    const ThemeData& theme = CurrentTheme::data();
    edit->setFont(TextStyleApp::getTextStyle(TextNumberStyle::title).font());
    // The built-in arrows are switched off because the two icon buttons below take over the
    // stepping.
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setStyleSheet(QStringLiteral("QTimeEdit { background: %1; color: %2; border: 1px solid %2; border-radius: 8px; padding: 4px 12px;"
                                       " selection-background-color: %3; selection-color: #FFFDFDFD; }")
                            .arg(rgba(theme.primaryColor), rgba(theme.hintColor), rgba(theme.primaryColorLight)));
    QPointer<QTimeEdit> target(edit);
    // stepBy() changes the section the cursor is in. With 14:05 shown, one step up gives 15:05 in
    // the hours and 14:06 in the minutes.
    const auto arrow = [target](const char* icon, int steps) {
        return new IconButtonApp({.icon = QString::fromLatin1(icon),
                                  .action =
                                      [target, steps] {
                                          if (target)
                                              target->stepBy(steps);
                                      },
                                  .size = 24,
                                  .iconSize = 20});
    };
    auto* arrows = new ColumnApp({.children = {arrow("assets/icons/arrow_up.svg", 1), arrow("assets/icons/arrow_down.svg", -1)},
                                  .mainAxisSize = MainAxisSize::min});
    // The returned row contains the edit, so a caller that wants the time later has to keep its
    // own pointer to the edit, as pickTime() does.
    return new RowApp({.children = {expanded(edit), arrows}, .spacing = 8});
}
} // namespace

// Shows the calendar in a dialog and waits for it to close. The result is empty when the dialog
// ends without a valid date.
QCoro::Task<std::optional<QDate>> DialogDateTimePickers::pickDate(QDate initial, QDate first, QDate last)
{
    auto* calendar = new QCalendarWidget;
    calendar->setLocale(QLocale(QLocale::Russian, QLocale::Russia)); // the developer tools speak Russian only
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The range goes in before the selected date, because the calendar accepts a selection only
    // within its current range.
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(initial);
    applyTheme(calendar);
    // The OK handler holds the calendar through a guarded pointer and returns an empty value if it
    // no longer exists.
    QPointer<QCalendarWidget> picked(calendar);
    const QVariant result = co_await openPopup(popups_,
        pickerPopup<QCalendarWidget, QDate>(QStringLiteral("Дата"), calendar, [picked] { return picked ? QVariant(picked->selectedDate()) : QVariant(); }));
    // Both tests are needed: the first rejects a result of another kind, the second a date object
    // that holds no real date.
    if (!result.canConvert<QDate>() || !result.toDate().isValid())
        co_return std::nullopt;
    co_return result.toDate();
}

// Works like pickDate() but with hours and minutes only on display. The edit keeps the seconds of
// the initial time, so 14:35:27 is shown as 14:35 and returned with its 27 seconds;
// localSecondsOf() drops them.
QCoro::Task<std::optional<QTime>> DialogDateTimePickers::pickTime(QTime initial)
{
    auto* edit = new QTimeEdit(initial);
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    edit->setMinimumHeight(48);
    // The dialog gets the row with the arrow buttons, while the value is still read from the edit
    // inside it.
    QWidget* picker = themedTimePicker(edit);
    QPointer<QTimeEdit> picked(edit);
    const QVariant result = co_await openPopup(popups_,
        pickerPopup<QWidget, QTime>(QStringLiteral("Время"), picker, [picked] { return picked ? QVariant(picked->time()) : QVariant(); }));
    if (!result.canConvert<QTime>() || !result.toTime().isValid())
        co_return std::nullopt;
    co_return result.toTime();
}

// Reads date and time in the computer's zone and returns seconds since the Unix epoch, with the
// seconds of the time cut to zero. In a zone three hours ahead of UTC, 2 January 1970 at 03:00:45
// counts as 03:00 and gives 86400.
qint64 localSecondsOf(QDate date, QTime time)
{
    return QDateTime(date, QTime(time.hour(), time.minute()), Qt::LocalTime).toSecsSinceEpoch();
}

QString localDateTimeText(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// A null context means that the widget that asked is gone, and the notice is dropped. Callers rely
// on this when they pass a guarded pointer without testing it.
void showDeveloperNotice(SnackBarHost& bars, QWidget* context, const QString& text, std::chrono::milliseconds duration)
{
    if (context)
        bars.show(context, text, duration);
}

// Takes a function instead of a host, so the host is looked up anew for each message and need not
// exist when this object is created.
DeveloperNotices::DeveloperNotices(std::function<std::shared_ptr<SnackBarHost>()> bars) : bars_(std::move(bars))
{
    if (!bars_)
        throw Exception(QStringLiteral("developer_notices: no snack bars given"));
}

void DeveloperNotices::showMessage(QWidget* context, const QString& text)
{
    // The shared pointer keeps the host alive during the call. If there is no host at this moment,
    // the message is dropped without an error.
    if (const std::shared_ptr<SnackBarHost> bars = bars_())
        showDeveloperNotice(*bars, context, text, 2s);
}

// Opens the folder that contains the file in the system's file manager, so for /tmp/logs/a.txt it
// opens /tmp/logs. Context and caption have no use here.
QCoro::Task<> DeveloperNotices::shareFile(QWidget* context, QString path, QString caption)
{
    Q_UNUSED(context)
    Q_UNUSED(caption)
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath())))
        throw Exception(QStringLiteral("the file manager could not be opened"));
    // Makes the function a coroutine although it waits for nothing, so the exception above reaches
    // whoever awaits the task and is not thrown at the call itself.
    co_return;
}

// ---- the column -----------------------------------------------------------------------------

DeveloperDebugButtons::DeveloperDebugButtons(Deps deps, QWidget* parent)
    : QWidget(parent), vpn_(deps.vpn), subscription_(deps.subscription), domains_(deps.domains), update_(deps.update),
      popups_(std::move(deps.popups)), snackBars_(std::move(deps.snackBars)), pickers_(std::move(deps.pickers)), navigator_(deps.navigator),
      layout_(new QVBoxLayout(this))
{
    // These four are dereferenced later without a test, so a missing one is refused here.
    if (!popups_ || !snackBars_ || !pickers_ || !navigator_)
        throw Exception(QStringLiteral("developer_debug_buttons: a popup host, a snack bar host, pickers and a navigator must be given"));
    layout_->setContentsMargins(0, 0, 0, 0);
    // Hidden and empty until setDeveloperMode(true) builds the column.
    setVisible(false);
}

// Creates or removes the column to match the mode, and does nothing when mode and column already
// agree.
void DeveloperDebugButtons::setDeveloperMode(bool on)
{
    if (on == on_ && (column_ != nullptr) == on)
        return;
    on_ = on;
    // Deletion is immediate, unlike in the domain popup, so this must not be called from the
    // action of an entry in the column. Deleting a null column is harmless.
    delete column_;
    column_ = nullptr;
    // The list holds plain pointers to buttons that were just deleted with the column, so it has
    // to be emptied before build() fills it again.
    entries_.clear();
    if (on)
        build();
    setVisible(on);
}

void DeveloperDebugButtons::build()
{
    SubscriptionInfoCubit* subscription = subscription_;
    TestDomainCubit* domains = domains_;
    const std::shared_ptr<SnackBarHost> bars = snackBars_;
    // Actions use this guarded pointer, since a dialog or request they start can finish after the
    // column's owner is destroyed.
    QPointer<DeveloperDebugButtons> self(this);
    // Creates an entry and records it in entries_, which therefore follows the order of creation
    // and contains no dividers.
    const auto entry = [this](const QString& title, const QString& focusId, std::function<void()> action) {
        auto* button = new ButtonRedirect({.title = title, .action = std::move(action), .focusId = focusId});
        entries_ << button;
        return button;
    };
    QPointer<VpnCubit> v = vpn_;
    QPointer<SubscriptionInfoCubit> s = subscription_;

    // The navigator is copied into the action, so opening the log screen does not depend on this
    // widget's members.
    auto* logs = entry(QStringLiteral("Экран логирования"), QStringLiteral("settings_debug_log_viewer"), [navigator = *navigator_] {
        runDetached(navigator.push(RoutePaths::logViewer), QStringLiteral("developer_debug_buttons push"));
    });
    auto* domain = entry(QStringLiteral("Выбор домена"), QStringLiteral("settings_debug_select_domain"), [popups = popups_, d = domains_] {
        if (d)
            runDetached(openPopup(popups, new SelectDomainPopup(*d)), QStringLiteral("developer_debug_buttons openPopup"));
    });
    // Keeps the entry's subtitle equal to the current domain; without a domain holder the entry
    // remains, but has no subtitle.
    if (domains)
        watch(domains, domain, [domain](const TestDomainState& state) { domain->setSubtitle(state.currentDomain); });
    auto* serverTime = entry(QStringLiteral("Установка времени сервера"), QString(), [self] {
        if (self)
            runDetached(self->pickServerTime(), QStringLiteral("developer_debug_buttons pickServerTime"));
    });
    // The subtitle is the holder's server time converted to local time, to the minute.
    if (subscription)
        watch(subscription, serverTime, [serverTime](const SubscriptionInfoState& state) { serverTime->setSubtitle(localDateTimeText(state.serverTime)); });
    // An empty value removes the test time, the same value pickServerTime() saves when its dialog
    // is cancelled.
    auto* resetTime = entry(QStringLiteral("Сброс серверного времени"), QString(), [self, s, bars] {
        if (s)
            s->saveTestServerTime(std::nullopt);
        showDeveloperNotice(*bars, self, kRestartNeeded, 2s);
    });
    auto* appVersion = entry(QStringLiteral("Переключение номера версии приложения"), QStringLiteral("settings_debug_toggle_test_app_version"), [self, bars, update = update_] {
        if (!update)
            return;
        // Saving is awaited, so the restart notice appears only after it has finished, and only if
        // the column still exists and is visible by then.
        spawn([self, bars, update]() -> QCoro::Task<> {
            if (!update)
                co_return;
            co_await update->saveTestAppVersion();
            if (self && self->isVisible())
                showDeveloperNotice(*bars, self, kRestartNeeded, 4s);
        }, QStringLiteral("developer_debug_buttons saveTestAppVersion"));
    });
    auto* configLogs = entry(QStringLiteral("Включить логи конфига"), QStringLiteral("settings_debug_toggle_config_logging"), [self, v] {
        if (v)
            v->toggleConfigLogging(self);
    });
    auto* xrayOn = entry(QStringLiteral("Начать логирование Xray"), QStringLiteral("settings_debug_enable_xray_logging"), [self, v] {
        if (v)
            v->setIsXrayCoreLoggingEnabled(self, true);
    });
    auto* xrayOff = entry(QStringLiteral("Остановить логирование Xray"), QStringLiteral("settings_debug_disable_xray_logging"), [self, v] {
        if (v)
            v->setIsXrayCoreLoggingEnabled(self, false);
    });
    auto* xraySend = entry(QStringLiteral("Отправить логи Xray"), QStringLiteral("settings_debug_send_xray_logs"), [self, v] {
        if (v)
            runDetached(v->sendXrayCoreLogs(self), QStringLiteral("developer_debug_buttons sendXrayCoreLogs"));
    });
    auto* xrayClear = entry(QStringLiteral("Очистить логи Xray"), QStringLiteral("settings_debug_clear_xray_logs"), [self, v] {
        if (v)
            runDetached(v->deleteXrayCoreLogFile(self), QStringLiteral("developer_debug_buttons deleteXrayCoreLogFile"));
    });
    auto* lastDay = entry(QStringLiteral("Проверить таймер последнего дня"), QStringLiteral("settings_debug_last_day_imitation"), [self, s, bars] {
        if (!s)
            return;
        // Toggled first, so the state read in the next statement is the new one and the notice
        // names the mode just entered.
        s->toggleIsImitatingLastDay();
        showDeveloperNotice(*bars, self, s->state().isImitatingLastDay ? QStringLiteral("Имитация последнего дня включена!")
                                                                       : QStringLiteral("Имитация последнего дня выключена!"), 2s);
    });
    auto* connectionError = entry(QStringLiteral("Имитация ошибки подключения"), QStringLiteral("settings_debug_connection_error_imitation"), [v] {
        if (v)
            runDetached(v->imitateConnectionError(), QStringLiteral("developer_debug_buttons imitateConnectionError"));
    });

    // This list alone fixes the order on screen; an entry created above but left out here would
    // never be placed in the column.
    column_ = new ColumnApp({.children = {logs, divider(), domain, serverTime, resetTime, appVersion, divider(), configLogs, divider(), xrayOn,
                                          xrayOff, xraySend, xrayClear, divider(), lastDay, connectionError},
                             .crossAxisAlignment = CrossAxisAlignment::stretch,
                             .spacing = 20});
    layout_->addWidget(column_);
}

// Asks for a date and then a time, and saves them together as the test server time. Cancelling
// either dialog clears a test time saved earlier instead of leaving it as it was. The holder and
// this widget are tested again after waiting, since both may be gone.
QCoro::Task<> DeveloperDebugButtons::pickServerTime()
{
    QPointer<DeveloperDebugButtons> self(this);
    const std::shared_ptr<DateTimePickers> pickers = pickers_; // held while a picker is open, also when the column goes
    const QPointer<SubscriptionInfoCubit> subscription = subscription_;
    const std::optional<QDate> date = co_await pickers->pickDate(QDate::currentDate(), QDate(2000, 1, 1), QDate(2100, 1, 1));
    if (!subscription)
        co_return;
    // Handled before the test of self, because clearing needs only the holder and works even if
    // the widget has been destroyed.
    if (!date) {
        subscription->saveTestServerTime(std::nullopt);
        co_return;
    }
    // The second dialog is not opened once the widget that started the flow no longer exists.
    if (!self)
        co_return;
    const std::optional<QTime> time = co_await pickers->pickTime(QTime::currentTime());
    if (!subscription)
        co_return;
    // For 10 May and 14:35:27 the value saved is 10 May, 14:35:00 local time, in epoch seconds.
    subscription->saveTestServerTime(time ? std::optional<qint64>(localSecondsOf(*date, *time)) : std::nullopt);
}

// ---- the domain popup -----------------------------------------------------------------------

SelectDomainPopup::SelectDomainPopup(TestDomainCubit& domains, QWidget* parent) : QWidget(parent), domains_(&domains)
{
    setObjectName(QStringLiteral("select_domain_popup"));
    QPointer<TestDomainCubit> d = &domains;
    list_ = new QWidget;
    // The layout attaches itself to list_ through its parent argument. It has to exist before the
    // scroll area is made, since the minimum size hint reads it.
    new QVBoxLayout(list_);
    list_->layout()->setContentsMargins(0, 0, 0, 0);
    auto* warning = new TextApp({.text = QStringLiteral("Чтобы настройки вступили в силу необходимо перезапустить приложение. Закрыть приложение?"),
                                 .role = TextNumberStyle::h3,
                                 .color = kDebugRed});
    // The buttons act on the cubit through a guarded pointer, so a press does nothing once the
    // cubit is gone.
    auto* apply = new ButtonMain({.action = [d] {
                                      if (d)
                                          runDetached(d->saveTestDomain(), QStringLiteral("select_domain_popup saveTestDomain"));
                                  },
                                  .text = QStringLiteral("Применить и закрыть"),
                                  .focusId = QStringLiteral("settings_debug_select_domain_apply")});
    auto* reset = new ButtonMain({.action = [d] {
                                      if (d)
                                          runDetached(d->resetTestDomain(), QStringLiteral("select_domain_popup resetTestDomain"));
                                  },
                                  .text = QStringLiteral("Сбросить домен и закрыть"),
                                  .style = ButtonStyleType::color,
                                  .focusId = QStringLiteral("settings_debug_select_domain_reset")});
    auto* cancel = new ButtonMain({.action = [this, d] {
                                       // The pending selection is undone before the popup closes,
                                       // so cancelling does not leave a chosen but unapplied
                                       // domain in the holder.
                                       if (d)
                                           d->resetSelectedDomain();
                                       closeTopPopup(this);
                                   },
                                   .text = QStringLiteral("Отмена"),
                                   .style = ButtonStyleType::transparent,
                                   .focusId = QStringLiteral("settings_debug_select_domain_close")});
    setPopupBody(this, new CustomPopup({.children = {new DomainListScroll(list_), warning, apply, reset, cancel},
                                        .title = QStringLiteral("Выбор домена"),
                                        .crossAxisAlignment = CrossAxisAlignment::stretch}));
    // Connected last, because render() fills list_, which has to be in place by then.
    renderOnChanges(this, [this] { render(); }, &domains);
}

// Rebuilds all the domain tiles from the state on each change. If the cubit is gone, the tiles
// already shown stay as they are.
void SelectDomainPopup::render()
{
    TestDomainCubit* domains = domains_;
    if (!domains)
        return;
    // takeAt(0) hands over the layout item and moves the rest up, so the loop ends when the layout
    // is empty. The item and its widget are separate objects: deleting the item does not delete
    // the tile.
    while (QLayoutItem* item = list_->layout()->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater(); // a tile may be delivering the tap that changed the selection
        }
        delete item;
    }
    const TestDomainState& state = domains->state();
    QPointer<TestDomainCubit> d = domains;
    // Focus ids are built from the position in the list, so after a rebuild the tile at the same
    // position has the same id again.
    const QString prefix = QStringLiteral("settings_debug_select_domain_item_");
    for (int i = 0; i < state.domains.size(); ++i) {
        const QString domain = state.domains[i];
        FocusNeighbours neighbours;
        // With three domains, item 0 has no upper neighbour set, item 1 leads up to 0 and down to
        // 2, and item 2 leads down to the apply button.
        if (i > 0)
            neighbours[DPadDirection::up] = prefix + QString::number(i - 1);
        neighbours[DPadDirection::down] = i + 1 < state.domains.size() ? prefix + QString::number(i + 1) : QStringLiteral("settings_debug_select_domain_apply");
        // The check mark follows the holder's current domain and not the tile's own value. The
        // handler ignores the flag it receives, so a tap means "select this domain" whether or not
        // the tile was checked.
        list_->layout()->addWidget(new ListTileCheckbox({.title = domain,
                                                         .checked = domain == state.currentDomain,
                                                         .onChanged = [d, domain](bool) {
                                                             if (d)
                                                                 d->selectTestDomain(domain);
                                                         },
                                                         .focusId = prefix + QString::number(i),
                                                         .neighbours = neighbours}));
    }
}
