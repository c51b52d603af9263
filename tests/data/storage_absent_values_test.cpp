/*
 * Calls the reads of the preference storages on an empty store and checks what each gives when
 * nothing was saved: no value, false, 0 or an empty text, depending on the read. The results
 * differ in type, so shown() turns them into QVariants that fit one table. The loop compares first
 * whether there is a value and then its content. At the end the store must still have no keys,
 * which proves that a read does not write its default back.
 */
#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/local/prefs/can_use_promocode_storage.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/prefs/dns_storage.h"
#include "data/datasource/local/prefs/is_first_run_storage.h"
#include "data/datasource/local/prefs/is_logging_screen_storage.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/local/prefs/popup_storage.h"
#include "data/datasource/local/prefs/selected_server_storage.h"
#include "data/datasource/local/prefs/speedtest_storage.h"
#include "data/datasource/local/prefs/subscription_storage.h"
#include "data/datasource/local/prefs/theme_storage.h"
#include "data/datasource/local/prefs/vpn_storage.h"
#include "foundation/core/clock.h"

#include "storage_fixture.h"

#include <QVariant>

#include <functional>

namespace {

// A read's result as a QVariant: no value is an invalid QVariant.
template <typename T>
QVariant shown(const std::optional<T>& v)
{
    // An optional that holds false or 0 gives a valid QVariant and an empty one an invalid
    // QVariant, so "never stored" stays distinct from "stored as off".
    return v ? QVariant::fromValue(*v) : QVariant();
}
// Takes the plain results. An optional also matches this template, but overload resolution prefers
// the more specialised one above, so it is unwrapped there and not stored as a whole.
template <typename T>
QVariant shown(const T& v)
{
    return QVariant::fromValue(v);
}

} // namespace

TEST_F(StorageFixture, EveryReadOfAnEmptyStoreGivesItsAbsentValue)
{
    // The storages share one store, so a key written by any of their reads would show up in the
    // final check.
    AppVersionStorage appVersion(Clock::current(), store);
    CanUsePromocodeStorage promocode(store);
    DeviceInfoStorage deviceInfo(capture.log, store);
    DnsStorage dns(store);
    IsFirstRunStorage firstRun(store);
    IsLoggingScreenStorage logging(store);
    KillSwitchStorage killSwitch(store);
    LanguageStorage language(store);
    PopupStorage popup(store);
    SelectedServerStorage selectedServer(capture.log, store);
    SpeedtestStorage speedtest(store);
    SubscriptionStorage subscription(store);
    ThemeStorage theme(store);
    VpnStorage vpn(Clock::current(), store);

    // A default-constructed QVariant is invalid, which makes it the expected result for reads that
    // return an empty optional.
    const QVariant none;
    // The read is kept as a function so that it runs inside the loop, under the trace that names
    // it, and not while the table is built. The functions capture the storages by reference, so
    // the storages have to outlive the rows.
    struct Row {
        const char* read;
        std::function<QVariant()> value;
        QVariant absent;
    };
    // Three rows, for the selected server, the best configuration and the DNS value, compare only
    // has_value(). Their false means that there is no value, whereas the false expected from the
    // kill switch or the popup reads is the result itself.
    const std::vector<Row> rows = {
        {"getDeviceId", [&] { return shown(runTask(deviceInfo.getDeviceId())); }, none},
        {"getDeviceIdShort", [&] { return shown(runTask(deviceInfo.getDeviceIdShort())); }, none},
        {"getAccountId", [&] { return shown(runTask(deviceInfo.getAccountId())); }, none},
        {"getUserId", [&] { return shown(runTask(deviceInfo.getUserId())); }, QString()},
        {"getUserTelegram", [&] { return shown(runTask(deviceInfo.getUserTelegram())); }, QString()},
        {"getUserEmail", [&] { return shown(runTask(deviceInfo.getUserEmail())); }, QString()},
        {"getLastSelectedServer", [&] { return QVariant(runTask(selectedServer.getLastSelectedServer()).has_value()); }, false},
        {"getBestConfig", [&] { return QVariant(runTask(speedtest.getBestConfig()).has_value()); }, false},
        {"getCheckedConfigNumber", [&] { return shown(runTask(speedtest.getCheckedConfigNumber())); }, 0},
        {"getDnsValue", [&] { return QVariant(runTask(dns.getDnsValue()).has_value()); }, false},
        {"getKillSwitchValue", [&] { return shown(runTask(killSwitch.getKillSwitchValue())); }, false},
        {"getCurrentTheme", [&] { return shown(runTask(theme.getCurrentTheme())); }, none},
        {"getCurrentLanguage", [&] { return shown(runTask(language.getCurrentLanguage())); }, none},
        {"getIsLogging", [&] { return shown(runTask(logging.getIsLogging())); }, none},
        {"getIsFirstRun", [&] { return shown(runTask(firstRun.getIsFirstRun())); }, none},
        {"getFirstUseDate", [&] { return shown(runTask(firstRun.getFirstUseDate())); }, none},
        {"getCanUsePromocode", [&] { return shown(runTask(promocode.getCanUsePromocode())); }, none},
        {"getTestServerTime", [&] { return shown(runTask(subscription.getTestServerTime())); }, none},
        {"getVpnConnectCount", [&] { return shown(runTask(vpn.getVpnConnectCount())); }, 0},
        {"getStartSessionTime", [&] { return shown(runTask(vpn.getStartSessionTime())); }, none},
        {"getPreviousAppVersion", [&] { return shown(runTask(appVersion.getPreviousAppVersion())); }, none},
        {"getUpdateAppDate", [&] { return shown(runTask(appVersion.getUpdateAppDate())); }, none},
        {"getTestAppVersion", [&] { return shown(runTask(appVersion.getTestAppVersion())); }, none},
        {"getIsEndSubscriptionPopupShown", [&] { return shown(runTask(popup.getIsEndSubscriptionPopupShown())); }, false},
        {"getAfterAppUpdatePopupShown", [&] { return shown(runTask(popup.getAfterAppUpdatePopupShown())); }, false},
        {"isNewUserPopupShown", [&] { return shown(runTask(popup.isNewUserPopupShown())); }, false},
        {"getRatingPopupShownDate", [&] { return shown(runTask(popup.getRatingPopupShownDate())); }, none},
        {"getExpiringSubscriptionShownDate", [&] { return shown(runTask(popup.getExpiringSubscriptionShownDate())); }, none},
        {"getRecommendPopupShownDate", [&] { return shown(runTask(popup.getRecommendPopupShownDate())); }, none},
        {"getCountingGigabytesPopupShownDate", [&] { return shown(runTask(popup.getCountingGigabytesPopupShownDate())); }, none},
        {"getAuthPopupShownDate", [&] { return shown(runTask(popup.getAuthPopupShownDate())); }, none},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.read);
        const QVariant got = row.value();
        // Separates no value from an empty one: QVariant(QString()) is valid because it has a
        // type, so getUserId must return a text, while getDeviceId must return nothing.
        EXPECT_EQ(got.isValid(), row.absent.isValid());
        // An invalid QVariant converts to an empty text, so comparing content here would add
        // nothing to the check above.
        if (row.absent.isValid()) {
            // Comparing as text makes the integer width irrelevant, as a 64-bit 0 and an int 0
            // both give "0". A bool gives "false", so it is not taken for a zero.
            EXPECT_EQ(got.toString(), row.absent.toString());
        }
    }
    EXPECT_TRUE(store->keys().isEmpty()) << "a read wrote something";
}
