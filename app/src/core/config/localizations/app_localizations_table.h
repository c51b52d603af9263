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
    /* application update popup */ \
    X(update_available_title, "A new version of the application is available!", "Доступна обновленная версия приложения!") \
    X(update_available_text, "Please update now to enjoy the latest features and improvements.", "Пожалуйста, обновите сейчас, чтобы насладиться последними функциями и улучшениями.") \
    X(update_caps, "UPDATE", "Обновить") \
    X(later_caps, "LATER", "ПОЗЖЕ") \
    X(update_downloading, "Update is downloading", "Обновление загружается") \
    X(update_failed_title, "Failed to download update", "Не удалось загрузить обновление") \
    X(update_failed_text, "Please download the latest version of the program from our official website.", "Пожалуйста, загрузите последнюю версию программы с нашего официального сайта.") \
    X(go_to_website, "Go to website", "Перейти на сайт") \
    X(cancel_caps, "CANCEL", "Отменить") \
    /* crash-report results */ \
    X(crashreport_sent_text, "Write to us in the Telegram support bot and we will help you with your problem faster. Support specialists are online", "Напиши нам в Telegram-бота поддержки и мы быстрее поможем с твоей проблемой. Специалисты поддержки онлайн") \
    X(follow, "Follow", "Перейти") \
    X(crashreport_error_text, "Please check your internet connection and try again.", "Пожалуйста, проверьте соединение с интернетом и повторите попытку.") \
    X(retry, "Retry", "Повторить") \
    /* FAQ */ \
    X(faq, "FAQ", "FAQ") \
    X(faq_load_error, "The questions could not be loaded. Please try again later.", "Не удалось загрузить вопросы. Пожалуйста, попробуйте позже.") \
    /* support chat */ \
    X(online_chat, "Online chat", "Онлайн-чат") \
    X(write_a_message, "Write a message", "Напишите сообщение") \
    X(zanto_bot, "Zanto BOT", "Zanto BOT") \
    X(now, "Now", "Сейчас") \
    X(delete_word, "Delete", "Удалить") \
    X(config_selection, "Config selection", "Подбор конфигурации") \
    X(upload_limit, "Upload Limit", "Лимит загрузки") \
    X(upload_limit_text, "The file size exceeds 10 MB.\nPlease select a smaller file.", "Размер файла превышает 10 МБ.\nПожалуйста, выберите меньший файл.") \
    X(continue_caps, "CONTINUE", "ПРОДОЛЖИТЬ") \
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
