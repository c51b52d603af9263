/*
 * Holds a constant table of where the arrow keys lead from a given focus id and turns it, once,
 * into a hash of neighbour maps. FocusService reads one row by id through focusConfig and lays a
 * control's own neighbours over it. Rows are joined only by the spelling of their ids: nothing
 * here checks that a target has a row or a live control, and server_list_item_0, for example, is a
 * target without a row. Links are also one-way, so a move followed by the opposite move may end
 * somewhere else.
 */
#include "core/config/focus/focus_config.h"

#include <QHash>

namespace {

// The rows are filled by position, so the field order must stay id, up, down, left, right.
// Swapping two fields would still compile and would silently turn the directions around. In the
// home_vpn_button row, up leads to home_to_settings, down to server_list_item_selected, left to
// server_list_item_0, and right has no default.
struct Row {
    const char* id;
    // A target may be the row's own id, which differs from an empty one:
    // Focusable::moveToNeighbour then consumes the key without moving the focus, whereas with an
    // empty target and no neighbour of the control's own the key goes on as usual.
    // settings_support names itself for down and right.
    const char* up;
    const char* down;
    const char* left;
    const char* right;
};

// Default neighbours per focus id; "" is no default in that direction.
constexpr Row kRows[] = {
    {"home_to_auth", "", "server_list_tariff_filters_item_0", "", "home_to_exceptions"},
    {"home_to_exceptions", "", "server_list_tariff_filters_item_1", "home_to_auth", "home_to_settings"},
    {"home_to_settings", "", "server_list_tariff_filters_item_2", "home_to_exceptions", ""},
    {"home_vpn_button", "home_to_settings", "server_list_item_selected", "server_list_item_0", ""},
    {"server_list_item_selected", "", "", "server_list_item_0", ""},
    {"update_app", "home_vpn_button", "server_list_item_selected", "server_list_item_0", ""},
    {"home_server_error_button", "home_vpn_button", "server_list_item_selected", "server_list_item_0", ""},
    {"auth_email_field", "auth_email_field", "auth_continue", "auth_email_field", "auth_email_field"},
    {"auth_resend_token", "auth_resend_token", "auth_token_field_item_0", "auth_token_field_item_0", "auth_token_field_item_0"},
    {"auth_cancel", "auth_token_field_item_0", "auth_cancel", "auth_cancel", "auth_continue"},
    {"account_exit_confirm", "", "", "account_exit_cancel", ""},
    {"account_exit_cancel", "", "", "", "account_exit_confirm"},
    {"exceptions_close", "", "exceptions_outbounds_item_proxy", "exceptions_outbounds_item_direct", ""},
    {"exceptions_outbounds_item_direct", "exceptions_close", "exceptions_add_domain", "", "exceptions_outbounds_item_proxy"},
    {"exceptions_outbounds_item_proxy", "exceptions_close", "exceptions_add_service", "exceptions_outbounds_item_direct", ""},
    {"exceptions_add_domain", "exceptions_outbounds_item_direct", "exceptions_delete_all_domains", "", "exceptions_add_service"},
    {"exceptions_add_service", "exceptions_outbounds_item_proxy", "exceptions_delete_all_services", "exceptions_add_domain", ""},
    {"exceptions_delete_all_domains", "exceptions_add_domain", "exceptions_domain_item_0", "", "exceptions_delete_all_services"},
    {"exceptions_delete_all_services", "exceptions_add_service", "exceptions_service_item_0", "exceptions_delete_all_domains", ""},
    {"exceptions_delete_cancel", "", "", "", "exceptions_delete_confirm"},
    {"exceptions_delete_confirm", "", "", "exceptions_delete_cancel", ""},
    {"exceptions_add_domain_field", "", "exceptions_add_domain_confirm", "", ""},
    {"exceptions_add_domain_confirm", "exceptions_add_domain_field", "", "exceptions_add_domain_cancel", ""},
    {"exceptions_add_domain_cancel", "exceptions_add_domain_field", "", "", "exceptions_add_domain_confirm"},
    {"exceptions_add_confirm", "exceptions_add_service_item_0", "", "exceptions_add_cancel", ""},
    {"exceptions_add_cancel", "exceptions_add_service_item_0", "", "", "exceptions_add_confirm"},
    {"settings_close", "settings_close", "settings_ads_block", "", ""},
    {"settings_ads_block", "settings_close", "", "", ""},
    {"settings_config_check", "settings_ads_block", "settings_dns", "", ""},
    {"settings_config_restore_default", "settings_ads_block", "settings_dns", "", ""},
    {"settings_speedtest_restore_config_continue", "", "", "settings_speedtest_restore_config_cancel", ""},
    {"settings_speedtest_restore_config_cancel", "", "", "", "settings_speedtest_restore_config_continue"},
    {"settings_dns", "", "settings_choose_language", "", "dns_item_base"},
    {"dns_add", "", "", "settings_dns", ""},
    {"dns_name_field", "", "dns_address_field", "", ""},
    {"dns_address_field", "dns_name_field", "dns_add_confirm", "", ""},
    {"dns_add_confirm", "dns_address_field", "", "dns_add_cancel", ""},
    {"dns_add_cancel", "dns_address_field", "", "", "dns_add_confirm"},
    {"dns_delete_close", "", "dns_delete_confirm", "", ""},
    {"dns_delete_confirm", "dns_delete_close", "", "dns_delete_cancel", ""},
    {"dns_delete_cancel", "dns_delete_close", "", "", "dns_delete_confirm"},
    {"settings_choose_language", "settings_dns", "settings_choose_theme", "", "settings_choose_theme_item_0"},
    {"settings_choose_theme", "settings_choose_language", "", "", "settings_choose_language_item_0"},
    {"settings_speedtest", "settings_choose_theme", "settings_faq", "", "settings_speedtest_telegram_field"},
    {"settings_speedtest_telegram_field", "", "settings_speedtest_logs_toggle", "settings_speedtest", ""},
    {"settings_speedtest_logs_toggle", "settings_speedtest_telegram_field", "settings_speedtest_send", "settings_speedtest", ""},
    {"settings_speedtest_send", "settings_speedtest_logs_toggle", "", "settings_speedtest", ""},
    {"settings_speedtest_result_close", "settings_speedtest_result_close", "settings_speedtest_result_continue", "settings_speedtest", "settings_speedtest_result_close"},
    {"settings_speedtest_result_continue", "settings_speedtest_result_close", "settings_speedtest_result_continue", "settings_speedtest", "settings_speedtest_result_continue"},
    {"settings_faq", "", "settings_support", "", "settings_faq_item_0"},
    {"settings_support", "settings_faq", "settings_support", "", "settings_support"},
    {"unexpected_error_report_close", "unexpected_error_report_close", "unexpected_error_report_message_field", "unexpected_error_report_message_field", "unexpected_error_report_message_field"},
    {"unexpected_error_report_message_field", "unexpected_error_report_close", "unexpected_error_report_logs_toggle", "unexpected_error_report_message_field", "unexpected_error_report_message_field"},
    {"unexpected_error_report_logs_toggle", "unexpected_error_report_message_field", "unexpected_error_report_send", "unexpected_error_report_logs_toggle", "unexpected_error_report_logs_toggle"},
    {"unexpected_error_report_send", "unexpected_error_report_logs_toggle", "unexpected_error_report_send", "unexpected_error_report_send", "unexpected_error_report_send"},
};

// Walks the rows once and keeps only the filled directions. account_exit_confirm, with a left
// target alone, becomes a map of one entry; home_to_auth becomes one of two, down and right.
QHash<QString, FocusNeighbours> buildTable()
{
    QHash<QString, FocusNeighbours> table;
    for (const Row& row : kRows) {
        FocusNeighbours map;
        const std::pair<DPadDirection, const char*> cells[] = {
            {DPadDirection::up, row.up}, {DPadDirection::down, row.down},
            {DPadDirection::left, row.left}, {DPadDirection::right, row.right}};
        // A cell must point to a string and not be null, since its first character decides whether
        // it counts. Storing an empty target instead of skipping it would make moveToNeighbour
        // find an entry and swallow the arrow key.
        for (const auto& [direction, target] : cells)
            if (*target)
                map.emplace(direction, QString::fromLatin1(target));
        // An id that occurs twice keeps only its later row, whole: insert replaces the earlier map
        // and does not merge the directions.
        table.insert(QString::fromLatin1(row.id), std::move(map));
    }
    return table;
}

} // namespace

const QHash<QString, FocusNeighbours>& focusConfig()
{
    // Built on the first call, and C++ guarantees a single initialisation even if threads call at
    // once. The returned reference stays good until static destruction at exit, and the table does
    // not change after it is built.
    static const QHash<QString, FocusNeighbours> table = buildTable();
    return table;
}
