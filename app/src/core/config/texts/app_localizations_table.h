#pragma once
// Every constant message of the client: key, English text, Russian text, side by side, so a
// message cannot exist in one language only. Keys are the getters' names on AppLocalizations.
// Add a message by adding one line, in any place; the two texts must both be non-empty.
// Messages with arguments are methods of their own (app_localizations_en.cpp / _ru.cpp).

#include "core/config/texts/account_messages.h"
#include "core/config/texts/engagement_messages.h"
#include "core/config/texts/home_messages.h"
#include "core/config/texts/quests_messages.h"
#include "core/config/texts/settings_messages.h"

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
    ZANTO_ENGAGEMENT_MESSAGES(X) \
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
    /* crash-report results */ \
    X(crashreport_sent_text, "Write to us in the Telegram support bot and we will help you with your problem faster. Support specialists are online", "Напиши нам в Telegram-бота поддержки и мы быстрее поможем с твоей проблемой. Специалисты поддержки онлайн") \
    X(follow, "Follow", "Перейти") \
    X(crashreport_error_text, "Please check your internet connection and try again.", "Пожалуйста, проверьте соединение с интернетом и повторите попытку.") \
    X(retry, "Retry", "Повторить") \
    /* FAQ */ \
    X(faq_load_error, "The questions could not be loaded. Please try again later.", "Не удалось загрузить вопросы. Пожалуйста, попробуйте позже.") \
    /* support chat */ \
    X(write_a_message, "Write a message", "Напишите сообщение") \
    X(zanto_bot, "Zanto BOT", "Zanto BOT") \
    X(now, "Now", "Сейчас") \
    X(delete_word, "Delete", "Удалить") \
    X(config_selection, "Config selection", "Подбор конфигурации") \
    X(upload_limit, "Upload Limit", "Лимит загрузки") \
    X(upload_limit_text, "The file size exceeds 10 MB.\nPlease select a smaller file.", "Размер файла превышает 10 МБ.\nПожалуйста, выберите меньший файл.") \
    /* connection lost without the kill switch (notification text) */ \
    X(vpn_connection_lost_unencrypted_description, "Your secure connection has been interrupted. Your internet traffic is no longer encrypted and may be visible to others.", "Ваше защищённое соединение прервано. Ваш интернет-трафик больше не шифруется и может быть виден другим.") \
    /* tray and in-window menu */ \
    X(quick_connect_label, "Quick connect: ", "Самый быстрый: ") \
    X(connected_word, "Connected", "Подключен") \
    X(disconnected_word, "Disconnected", "Отключен") \
    X(connect_caps, "CONNECT", "ПОДКЛЮЧИТЬ") \
    X(disconnect_caps, "DISCONNECT", "ОТКЛЮЧИТЬ") \
    X(connect_to, "Connect to", "Подключиться к") \
    X(open_zanto_vpn, "Open Zanto VPN", "Открыть Zanto VPN") \
    X(support, "Support", "Поддержка") \
    X(exit_zanto_vpn, "Exit Zanto VPN", "Выйти из Zanto VPN") \
    /* DNS screen */ \
    X(dns_ad_blocker, "Ad Blocker", "Блокировка рекламы") \
    X(dns_select_description, "Select a DNS server to encrypt traffic when connected to a VPN", "Выберите DNS-сервер, чтобы шифровать трафик, когда вы подключены к VPN") \
    X(dns_popular, "Popular DNS Servers", "Популярные dns-серверы") \
    X(dns_custom, "Custom DNS servers", "Пользовательские dns-серверы") \
    X(dns_add, "Add DNS", "Добавить DNS") \
    X(dns_add_title, "Add DNS Server", "Добавить DNS-сервер") \
    X(dns_name, "Name", "Название") \
    X(dns_address, "Address", "Адрес") \
    X(dns_address_hint, "IP address, sdns://, https:// or tls://", "IP-адрес, sdns://, https:// или tls://") \
    X(dns_enter_name, "Enter a name", "Введите название") \
    X(dns_invalid_address, "Invalid address", "Некорректный адрес") \
    X(dns_stamps_not_supported, "DNSCrypt stamps (sdns://) are not supported", "DNSCrypt-адреса (sdns://) не поддерживаются") \
    X(dns_remove_title, "Remove DNS", "Удалить DNS") \
    X(dns_remove_question, "Are you sure you want to remove it?", "Вы уверены, что хотите удалить?") \
    X(dns_base_name, "Default", "По умолчанию") \
    X(dns_base_description, "DNS server from ZantoVPN", "DNS-сервер от ZantoVPN") \
    X(dns_google_name, "Google DNS", "Google DNS") \
    X(dns_google_description, "DNS server from Google", "DNS-сервер от Google") \
    X(dns_cloudflare_name, "Cloudflare DNS", "Cloudflare DNS") \
    X(dns_cloudflare_description, "Public DNS from Cloudflare", "Общедоступный DNS от Cloudflare") \
    X(dns_cisco_name, "OpenDNS", "OpenDNS") \
    X(dns_cisco_description, "Public DNS from Cisco", "Общедоступный DNS от Cisco") \
    X(dns_quad9_name, "Quad9", "Quad9") \
    X(dns_quad9_description, "Public DNS server", "Общедоступный DNS-сервер") \
    X(later, "LATER", "ПОЗЖЕ") \
    X(cancel, "CANCEL", "Отменить") \
    X(delete_action, "Delete", "Удалить") \
    /* exceptions screen */ \
    X(exceptions_always_without_vpn, "Always without VPN", "Всегда без VPN") \
    X(exceptions_always_with_vpn, "Always with VPN", "Всегда с VPN") \
    X(exceptions_hint_direct, "Zanto VPN will not work on websites and in services from this list", "Zanto VPN не будет работать на сайтах и в сервисах из этого списка") \
    X(exceptions_hint_proxy, "Zanto VPN will work on websites and in services from this list", "Zanto VPN будет работать на сайтах и в сервисах из этого списка") \
    X(exceptions_restart_vpn, "For the changes to take effect, restart your VPN connection.", "Чтобы изменения вступили в силу, перезапустите VPN-подключение.") \
    X(exceptions_websites, "Websites", "Сайты") \
    X(exceptions_services, "Services", "Сервисы") \
    X(exceptions_processes, "Processes", "Процессы") \
    X(exceptions_search, "SEARCH", "ПОИСК") \
    X(exceptions_add_website, "Add website", "Добавить сайт") \
    X(exceptions_add_service, "Add service", "Добавить сервис") \
    X(exceptions_add_website_description, "You can add a website domain (for example, example.com)", "Вы можете добавить домен сайта (например, example.com)") \
    X(exceptions_domain_already_added, "Domain is already added", "Домен уже добавлен") \
    X(exceptions_invalid_format, "Invalid format", "Неверный формат") \
    X(exceptions_choose_file, "Choose file", "Выбрать файл") \
    X(exceptions_all_services_added, "You have added all possible services", "Вы добавили все возможные сервисы") \
    X(exceptions_action_failed, "Something went wrong. Please try again.", "Что-то пошло не так. Попробуйте ещё раз.") \
    X(exceptions_delete_title, "Delete exception", "Удалить исключение") \
    X(exceptions_delete_question, "Are you sure you want to delete?", "Вы уверены, что хотите удалить?") \
    X(exceptions_delete_all_domains_title, "Delete all website exceptions", "Удалить все исключения сайтов") \
    X(exceptions_delete_all_domains_question, "Are you sure you want to delete all website exceptions?", "Вы уверены, что хотите удалить все исключения сайтов?") \
    X(exceptions_delete_all_services_title, "Delete all services and apps exceptions", "Удалить все исключения сервисов и приложений") \
    X(exceptions_delete_all_services_question, "Are you sure you want to delete all services and apps exceptions?", "Вы уверены, что хотите удалить все исключения сервисов и приложений?") \
    /* redirect rows */ \
    X(all_platforms, "All platforms", "Все платформы") \
    X(all_platforms_description, "ZantoVPN is available on all platforms", "ZantoVPN доступен на всех платформах") \
    X(have_promocode, "Have a promo code?", "Есть промокод?") \
    X(get_exclusive_bonus, "Get an exclusive bonus", "Получи эксклюзивный бонус") \
    ZANTO_HOME_MESSAGES(X) \
    ZANTO_QUESTS_MESSAGES(X) \
    ZANTO_ACCOUNT_MESSAGES(X) \
    /* purchases: product cards; %1 is filled in by the card */ \
    X(rub, "RUB", "РУБ") \
    X(up_to_n_devices, "Up to %1 devices", "До %1 устройств") \
    X(n_plus_servers, "%1+ servers", "%1+ серверов") \
    X(current_plan, "Current plan", "Текущий план") \
    X(popular, "Popular", "Популярная") \
    X(period_year, "year", "год") \
    X(period_month, "month", "месяц") \
    X(period_week, "week", "неделя") \
    X(extend, "extend", "Продлить") \
    X(buy, "buy", "купить") \
    X(best_choice, "Best choice", "Лучший выбор") \
    X(buy_package, "Buy package", "Купить пакет") \
    X(packages_load_error, "The packages could not be loaded. Please try again later.", "Не удалось загрузить пакеты. Пожалуйста, попробуйте позже.") \
    /* purchases: subscription page, terms, discount banner, traffic page */ \
    X(refund_guarantee, "30-day money-back guarantee", "30-дневная гарантия возврата средств") \
    X(restore_purchase, "Restore purchase", "Восстановить покупку") \
    X(public_offer, "Public offer", "Публичная оферта") \
    X(terms_of_the, "Terms of the ", "Условия ") \
    X(public_offer_link, "public offer", "публичной оферты") \
    X(i_agree, "I agree", "Я согласен") \
    X(discount, "discount", "скидка") \
    X(on_purchase, "on purchase", "на покупку") \
    X(traffic, "Traffic", "Трафик") \
    X(buy_traffic_package_text, "Buy a traffic package and use it without daily limits or keeping track of the clock: The gigabytes are yours until they run out.", "Купите пакет трафика — и тратьте без суточных лимитов, и оглядки на часы: гигабайты ваши, пока не закончатся.") \
    /* purchases: payment method popup; the recurring note follows the method's name */ \
    X(payment_method, "Payment method", "Выберите способ оплаты") \
    X(russian_card, "Russian card", "Российская карта") \
    X(sberpay, "Sberpay", "Sberpay") \
    X(fast_payment_system, "Fast payment system", "СБП") \
    X(sbp_commission, "+10 percent commission for fast payment system payments", "+10 процентов комиссия при СБП оплате") \
    X(foreign_card, "Foreign card", "Зарубежная карта") \
    X(cryptocurrency, "Cryptocurrency", "Криптовалюта") \
    X(recurring_payments_note, " does not support recurring payments, so your subscription will not automatically renew at the end of the billing period.", " не поддерживает рекуррентные платежи – поэтому ваша подписка не продлится автоматически в конце расчетного периода.") \
    /* purchases: promo codes */ \
    X(have_a_promocode, "Have a promocode?", "Есть промокод?") \
    X(enter_promocode_below, "Enter it below to receive an exclusive bonus!", "Введите его ниже, чтобы получить эксклюзивный бонус!") \
    X(enter_promocode_hint, "ENTER PROMOCODE", "ВВЕДИТЕ ПРОМОКОД") \
    X(apply, "apply", "Применить") \
    /* purchases: payment page's permission requests; %1 the site, %2 what it asks for */ \
    X(permission_is_required, "Permission is required", "Требуется разрешение") \
    X(permission_for_payment_window, "Permission should be given to open payment window", "Необходимо предоставить разрешение на отображение окна оплаты") \
    X(permission_site_asks, "%1 asks for: %2", "%1 запрашивает: %2") \
    X(permission_camera, "the camera", "камеру") \
    X(permission_microphone, "the microphone", "микрофон") \
    X(permission_camera_and_microphone, "the camera and the microphone", "камеру и микрофон") \
    X(permission_location, "your location", "местоположение") \
    X(permission_notifications, "notifications", "уведомления") \
    X(permission_mouse_lock, "the mouse pointer", "указатель мыши") \
    X(permission_screen_capture, "your screen", "экран") \
    X(deny, "Deny", "Отклонить") \
    X(allow, "Allow", "Разрешить") \
    /* about block */ \
    X(give_feedback, "Give feedback", "Оставить отзыв") \
    X(license_agreement, "License Agreement", "Лицензионное соглашение") \
    X(privacy_policy, "Privacy Policy", "Политика конфиденциальности") \
    X(add_logs, "Add logs", "Добавить логи") \
    X(add_logs_description, "Add your logs", "Информация о запущенных процессах, установленных приложениях, памяти, ЦП, состоянии батареи и логи ") \
    /* sign-in page */ \
    X(authorization, "Authorization", "Авторизация") \
    X(register_email_title, "Register your email for recovery and transfer to other devices", "Введите адрес электронной почты и мы отправим вам код для входа") \
    X(continue_caps, "CONTINUE", "ПРОДОЛЖИТЬ") \
    X(skip_caps, "SKIP", "Пропустить") \
    X(cancel_caps, "CANCEL", "Отменить") \
    X(email_address, "Email address", "Адрес электронной почты") \
    X(invalid_email_format, "Invalid email format", "Некорректный адрес электронной почты") \
    X(ru_emails_note, "Emails to .ru may not arrive or end up in spam.", "Письма на .ru могут не доходить или попадать в спам") \
    X(are_you_sure, "Are you sure?", "Вы уверены?") \
    X(authorize, "Authorize", "Авторизоваться") \
    X(device_limit_exceeded, "Device limit exceeded", "Превышен лимит устройств") \
    X(remove_unnecessary_devices, "Remove unnecessary devices", "Удалите ненужные устройства") \
    X(or_upgrade_subscription, "Or upgrade your subscription", "Или расширьте подписку") \
    X(connected_device_to_subscription, "You have connected a device to your subscription", "Вы подключили к подписке устройство") \
    /* slider captcha */ \
    X(successful, "Successful", "Успешно") \
    X(confirm_you_are_human, "Confirm you are human", "Подтвердите, что вы человек") \
    /* sign-in code page; the title is followed by the e-mail address */ \
    X(enter_code_sent_to, "Enter the code sent to ", "Введите код, отправленный на ") \
    X(code_spam_hint, "Make sure that the email does not end up in the Spam or Mailing folder. If there is no email, request a resend.", "Убедитесь, что письмо не попало в папку Спам или Рассылки. Если письма нет, запросите повторную отправку.") \
    X(back_caps, "BACK", "НАЗАД") \
    /* QR device linking */ \
    X(use_authorized_device, "Use an already authorized device", "Используйте уже авторизованное устройство") \
    X(scan_this_code, "Open the app on your phone and scan this code", "Откройте приложение на телефоне и отсканируйте этот код") \
    X(qr_code, "QR code", "QR-код") \
    X(point_camera_at_qr, "Point your camera at the QR code to log in on another device.", "Наведите камеру на QR-код, чтобы авторизоваться на другом устройстве") \
    X(flash, "Flash", "Вспышка") \
    X(gallery, "Gallery", "Галерея") \
    X(grant_camera_access, "Grant access to the camera", "Разрешите доступ к камере ") \
    X(camera_access_reason, "This is required to scan the QR code.", "Это необходимо для сканирования QR-кода.") \
    X(grant_gallery_access, "Grant access to the gallery", "Разрешите доступ к галерее") \
    X(gallery_access_reason, "This is required to scan the QR code from the gallery.", "Это необходимо для сканирования QR-кода из галереи.") \
    X(qr_not_recognized, "Failed to recognize the QR code", "Не удалось распознать QR-код") \
    X(try_another_image, "Try again or select a different image", "Попробуйте еще раз или выберите другое изображение") \
    /* onboarding slides */ \
    X(onboarding_servers, "Pull the list up to see all available servers.", "Потяните список вверх, чтобы увидеть все доступные сервера.") \
    X(onboarding_fastest, "The fastest - automatically selects the fastest server available.", "Самый быстрый - автоматический выбор самого быстрого сервера из доступных.") \
    X(onboarding_change_country, "If something doesn't work, change the server country. Choose countries that are closer to you.", "Если у вас что то не работает - смените страну сервера. Выбирайте страны которые находятся ближе к вам.") \
    X(onboarding_log_in, "To use the subscription on other devices, log in via e-mail.", "Для использования подписки на других устройствах авторизуйтесь через e-mail.")
// clang-format on
