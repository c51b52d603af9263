#pragma once
// Every constant message of the client: key, English text, Russian text, side by side, so a
// message cannot exist in one language only. Keys are the getters' names on AppLocalizations.
// Add a message by adding one line, in any place; the two texts must both be non-empty.
// Messages with arguments are methods of their own (app_localizations_en.cpp / _ru.cpp).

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
    X(add_logs_description, "Add your logs", "Информация о запущенных процессах, установленных приложениях, памяти, ЦП, состоянии батареи и логи ") \
    /* sign-in page */ \
    X(authorization, "Authorization", "Авторизация") \
    X(register_email_title, "Register your email for recovery and transfer to other devices", "Введите адрес электронной почты и мы отправим вам код для входа") \
    X(email_single_key, "Email is a single key for logging in across devices.", "E-mail единый ключ для входа на различных устройствах.") \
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
    X(loading, "Loading", "Загрузка") \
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
    X(qr_not_recognized, "Failed to recognize the QR code", "Не удалось распознать QR код") \
    X(try_another_image, "Try again or select a different image", "Попробуйте еще раз или выберите другое изображение") \
    /* onboarding slides */ \
    X(onboarding_servers, "Pull the list up to see all available servers.", "Потяните список вверх, чтобы увидеть все доступные сервера.") \
    X(onboarding_fastest, "The fastest - automatically selects the fastest server available.", "Самый быстрый - автоматический выбор самого быстрого сервера из доступных.") \
    X(onboarding_change_country, "If something doesn't work, change the server country. Choose countries that are closer to you.", "Если у вас что то не работает - смените страну сервера. Выбирайте страны которые находятся ближе к вам.") \
    X(onboarding_log_in, "To use the subscription on other devices, log in via e-mail.", "Для использования подписки на других устройствах авторизуйтесь через e-mail.")
// clang-format on
