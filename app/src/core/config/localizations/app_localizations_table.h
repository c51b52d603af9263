#pragma once
// Every constant message of the client: key, English text, Russian text, side by side, so a
// message cannot exist in one language only. Keys are the getters' names on AppLocalizations.
// Add a message by adding one line, in any place; the two texts must both be non-empty.
// Messages with arguments are methods of their own (app_localizations_en.cpp / _ru.cpp).

#include "core/config/localizations/settings_messages.h"

// clang-format off
#define ZANTO_MESSAGES(X) \
    X(add, "Add", "Добавить") \
    X(ok, "OK", "ОК") \
    X(code, "Code", "Код") \
    X(resend_code, "Resend Code", "Отправить повторно") \
    X(captcha_move_slider, "Move the slider to solve the puzzle", "Переместите ползунок, чтобы собрать пазл") \
    X(close_caps, "CLOSE", "ЗАКРЫТЬ") \
    X(restore, "Restore", "Сбросить") \
    X(settings, "Settings", "Настройки") \
    X(share, "Share", "Поделиться") \
    X(send_logs, "Send logs", "Отправить логи") \
    X(no_internet_connection, "No Internet connection", "Нет подключения к интернету") \
    X(check_internet_connection, "Please check your internet connection", "Пожалуйста, проверьте ваше интернет-соединение") \
    X(version, "Version", "Версия") \
    ZANTO_SETTINGS_MESSAGES(X) \
    /* desktop frame tabs */ \
    X(home, "Home", "Главная") \
    X(exceptions, "Exceptions", "Исключения") \
    X(subscription, "Subscription", "Подписка") \
    /* kill switch */ \
    X(vpn_connection_lost, "VPN connection lost", "Соединение с VPN разорвано") \
    X(vpn_connection_lost_description, "Your secure connection has been interrupted. Your internet traffic has been blocked.", "Ваше защищённое соединение прервано. Ваш интернет-трафик заблокирован.") \
    X(connection_interrupted, "Connection interrupted!", "Соединение прервано!") \
    X(protection_is_active, "Protection is active.", "Защита активна.") \
    X(kill_switch_description, "The VPN connection has been disconnected. Your internet traffic has been blocked to protect your privacy.", "VPN-соединение разорвано. Ваш интернет-трафик заблокирован для защиты вашей конфиденциальности.") \
    X(reconnect, "Reconnect", "Переподключиться") \
    /* server error */ \
    X(network_error, "Network error", "Сетевая ошибка") \
    X(select_other_server, "Select other server", "Выберите другой сервер") \
    X(select_other_server_or_reset, "Select other server or reset your custom configuration.", "Выберите другой сервер или сбросьте кастомную конфигурацию.") \
    /* permissions */ \
    X(turn_on_notifications, "Please go to settings and turn on notifications now.", "Пожалуйста, перейдите в настройки и включите уведомления сейчас.") \
    /* share targets: "to" is followed by the service name, which begins with a blank */ \
    X(to, "to", "в") \
    X(to_mail, "to Mail", "через Почту") \
    /* countdown captions */ \
    X(hours, "Hours", "Часы") \
    X(minutes, "Minutes", "Минуты") \
    X(seconds, "Seconds", "Секунды") \
    /* send-logs results */ \
    X(message_has_been_sent, "Message has been sent", "Сообщение отправлено") \
    X(sending_error, "Sending error!", "Ошибка отправки!") \
    /* connection lost without the kill switch (notification text) */ \
    X(vpn_connection_lost_unencrypted_description, "Your secure connection has been interrupted. Your internet traffic is no longer encrypted and may be visible to others.", "Ваше защищённое соединение прервано. Ваш интернет-трафик больше не шифруется и может быть виден другим.") \
    /* tray and in-window menu */ \
    X(quick_connect_label, "Quick connect: ", "Самый быстрый: ") \
    X(connected_word, "Connected", "Подключен") \
    X(disconnected_word, "Disconnected", "Отключен") \
    X(connect_caps, "CONNECT", "ПОДКЛЮЧИТЬ") \
    X(disconnect_caps, "DISCONNECT", "ОТКЛЮЧИТЬ") \
    X(connect_to, "Connect_to", "Подключиться к") \
    X(open_zanto_vpn, "Open Zanto VPN", "Открыть Zanto VPN") \
    X(support, "Support", "Поддержка") \
    X(exit_zanto_vpn, "Exit Zanto VPN", "Выйти из Zanto VPN") \
    /* redirect rows */ \
    X(all_platforms, "All platforms", "Все платформы") \
    X(all_platforms_description, "ZantoVPN is available on all platforms", "ZantoVPN доступен на всех платформах") \
    X(have_promocode, "Have a promo code?", "Есть промокод?") \
    X(get_exclusive_bonus, "Get an exclusive bonus", "Получи эксклюзивный бонус") \
    /* about block */ \
    X(give_feedback, "Give feedback", "Оставить отзыв") \
    X(license_agreement, "License Agreement", "Лицензионное соглашение") \
    X(privacy_policy, "Privacy Policy", "Политика конфиденциальности") \
    X(add_logs, "Add logs", "Добавить логи") \
    X(add_logs_description, "Add your logs", "Информация о запущенных процессах, установленных приложениях, памяти, ЦП, состоянии батареи и логи ")
// clang-format on
