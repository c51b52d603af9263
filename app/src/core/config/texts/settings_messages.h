#pragma once
// The constant messages of the settings screen, its panes and popups (key, English, Russian),
// a part of the one message table (app_localizations_table.h).

// clang-format off
#define ZANTO_SETTINGS_MESSAGES(X) \
    X(language_and_appearance, "Language and appearance", "Язык и оформление") \
    X(kill_switch, "Kill Switch", "Kill Switch") \
    X(kill_switch_subtitle, "Blocks all network traffic if the VPN connection is interrupted", "Блокирует весь сетевой трафик, если VPN-соединение прервано") \
    X(ads_blocker, "Ad Blocker", "Блокировка рекламы") \
    X(ads_blocker_subtitle, "May affect some apps", "Может повлиять на работу некоторых приложений") \
    X(open, "Open", "Открыть") \
    X(choose_language, "Choose language", "Выбор языка") \
    X(choose_language_title, "Choose language", "Выберите язык") \
    X(theme, "Theme", "Тема") \
    X(theme_dark, "Dark", "Тёмная") \
    X(theme_light, "Light", "Светлая") \
    X(faq_subtitle, "Frequently asked questions", "Часто задаваемые вопросы") \
    X(support_24_7, "24/7 support", "Круглосуточная поддержка") \
    X(app_startup, "Application startup", "Автозагрузка") \
    X(app_startup_subtitle, "Launch app at system startup", "Запуск приложения при старте системы") \
    X(unlock_ads_title, "Join an ad-free world", "Присоединяйтесь к миру без рекламы") \
    X(unlock_ads_text, "Enjoy your favorite sites and videos without distractions.\n\nAvailable on all subscription plans.", "Наслаждайтесь любимыми сайтами и видео без отвлекающих факторов.\n\nДоступно на всех планах подписки.") \
    /* best-configuration check */ \
    X(config_check_title, "Selecting the best configuration", "Подбор лучшей конфигурации") \
    X(config_check_for_region, "Selecting the configuration specifically for your region", "Подберем конфигурацию именно для вашего региона") \
    X(config_check_stopped, "Selecting the best configuration has been stopped", "Подбор лучшей конфигурации остановлен") \
    X(checked_prefix, "Checked: ", "Проверено: ") \
    X(checked_of, " of ", " из ") \
    X(custom_configuration, "Custom configuration", "Кастомная конфигурация") \
    X(reset_custom_config_title, "Reset custom configuration?", "Сбросить кастомную конфигурацию?") \
    X(reset_custom_config_text, "Resetting will return the settings to the default settings.", "Сброс приведет к возврату стандартных настроек.") \
    X(config_check_done_title, "Configuration has been successfully customized", "Конфигурация успешно настроена") \
    X(start, "Start", "Пуск") \
    X(pause, "Pause", "Пауза") \
    X(thanks_for_patience, "Thank you for your patience!", "Спасибо за терпение!") \
    X(config_check_failed_title, "No configuration could be checked", "Не удалось проверить конфигурации") \
    X(config_check_failed_text, "Every configuration failed to connect. Check your internet connection and press Start to try again.", "Ни одна конфигурация не подключилась. Проверьте подключение к интернету и нажмите «Пуск», чтобы попробовать снова.") \
    X(config_check_done_text, "We've found the optimal configuration for you. You can safely watch videos in high quality, work and communicate.", "Настроили для вас оптимальную конфигурацию. Можно смело смотреть видео в высоком качестве, работать и общаться.") \
    /* speed test */ \
    X(vpn_speed_problems, "VPN speed problems", "Проблемы со скоростью VPN") \
    X(speedtest_subtitle, "Send test data for problem analysis", "Отправьте данные тестирования для анализа проблемы") \
    X(speedtest_note, "For speed testing, the VPN connection will be turned on automatically", "Для тестирования скорости VPN-соединение будет включено автоматически") \
    X(telegram_label, "Leave your Telegram for feedback", "Оставьте свой Telegram для обратной связи") \
    X(invalid_telegram, "Invalid Telegram", "Неверный Telegram") \
    X(send, "send", "Отправить") \
    X(speed_testing, "Speed testing", "Тестирование скорости") \
    X(wait_for_test, "Please wait for the test to complete", "Пожалуйста, ожидайте окончания проверки") \
    X(speed_flying_title, "Everything is flying!", "Всё летает!") \
    X(speed_flying_text, "We've just checked your connection. The speed is great! You can safely watch high-quality videos, work and communicate.", "Мы только что проверили ваше соединение. Скорость отличная! Можно смело смотреть видео в высоком качестве, работать и общаться.") \
    X(speed_up_title, "We've found a way to speed up your connection", "Мы нашли способ ускорить ваше соединение") \
    X(speed_up_text, "Run a deep analysis - we will automatically select the best configuration for your region.", "Запустите глубокий анализ — мы автоматически подберем лучшую конфигурацию именно для вашего региона.") \
    X(launch_analysis, "Launch analysis", "Запустить настройку") \
    X(current_speed, "Current speed", "Текущая скорость") \
    /* crash report */ \
    X(crashreport_item, "Export logs and system information", "Сообщите об ошибке") \
    X(crashreport_subtitle, "Save logs to files or share them", "Отправьте логи в случае ошибки") \
    X(export_logs, "Export logs", "Сообщить об ошибке") \
    X(message, "Message", "Сообщение") \
    X(dns_server, "DNS Server", "DNS-сервер") \
    X(faq, "FAQ", "FAQ") \
    X(online_chat, "Online chat", "Онлайн-чат") \
    X(mbps, " mbps", " Мбит/с") \
    X(message_hint, "Please describe the problem in detail.", "Пожалуйста, подробно опишите проблему") \
    X(message_too_short, "The message must be at least 40 characters long.", "Сообщение должно содержать минимум 40 символов")
// clang-format on
