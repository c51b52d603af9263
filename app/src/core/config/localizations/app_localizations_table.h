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
    /* DNS screen */ \
    X(dns_server, "DNS Server", "DNS-сервер") \
    X(dns_ad_blocker, "Ad Blocker", "Блокировка рекламы") \
    X(dns_select_description, "Select a DNS server to encrypt traffic when connected to a VPN", "Выберите DNS-сервер, что бы шифровать трафик, когда вы подключены к VPN") \
    X(dns_popular, "Popular DNS Servers", "Популярные dns-серверы") \
    X(dns_custom, "Custom DNS servers", "Пользовательские dns-серверы") \
    X(dns_add, "Add DNS", "Добавить DNS") \
    X(dns_add_title, "Add DNS Server", "Добавить DNS-сервер") \
    X(dns_name, "Name", "Название") \
    X(dns_address, "Address", "Адрес") \
    X(dns_address_hint, "IP address, sdns://, https:// or tls://", "IP-адрес, sdns://, https:// или tls://") \
    X(dns_enter_name, "Enter a name", "Введите название") \
    X(dns_invalid_address, "Invalid address", "Некорректный адрес") \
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
    X(exceptions_restart_vpn, "For the changes to take effect, restart your VPN connection.", "Чтобы изменения вступили в силу перезапустите VPN-подключение.") \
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
    /* home: connect button, banners, server panel */ \
    X(loading, "Loading", "Загрузка") \
    X(connecting_word, "Connecting", "Подключение") \
    X(day_one, "DAY", "день") \
    X(day_few, "DAYS", "дня") \
    X(day_many, "DAYS", "дней") \
    X(gb_unit, " GB", " ГБ") \
    X(email_single_key, "Email is a single key for logging in across devices.", "E-mail единый ключ для входа на различных устройствах.") \
    X(log_in, "Log in", "Войти") \
    X(update_is_available, "Update is available", "Доступно обновление") \
    X(download, "Download", "Скачать") \
    X(all_chip, "All", "Все") \
    X(search_caps, "SEARCH", "ПОИСК") \
    X(quick_connect, "Quick Connect", "Самый быстрый") \
    X(white_list_server, "White list server", "Антиглушилка") \
    X(mbps, " mbps", " Мбит/с") \
    /* needs-a-higher-plan popup, white-list pane */ \
    X(extended_list_title, "Change your subscription and get an extended list of locations!", "Смени подписку и получи расширенный список локаций!") \
    X(or_word, "or", "или") \
    X(unlimited_traffic, "Unlimited traffic", "Безлимитный трафик") \
    X(ad_blocker, "Ad Blocker", "Блокировка рекламы") \
    X(up_to_10_devices, "Up to 10 devices", "До 10 устройств") \
    X(from_5_to_10_devices, "From 5 up to 10 devices in subscription", "От 5 до 10 устройств в подписке") \
    X(more_than_100_servers, "More than 100 servers", "Более 100 серверов") \
    X(whitelist_always_online, "Whitelist server - always online", "Антиглушилка - всегда в сети") \
    X(select_tariff, "Select tariff", "Выбрать тариф") \
    X(white_list_limit_title, "White-list server\nTraffic limit reached", "Антиглушилка\nЛимит трафика исчерпан") \
    /* "обновиться" is the product's wording */ \
    X(used_all_gb_renewed_on, "You've used all your GB\nThe limit will be renewed on ", "Вы использовали все ГБ\nЛимит обновиться ") \
    X(need_more_traffic, "Need more?\nBuy more traffic in one click.", "Нужно больше?\nДокупите трафик в один клик.") \
    X(increase_traffic, "Increase traffic", "Увеличить трафик") \
    /* plan and traffic blocks */ \
    X(plan_legend, "Legend", "Легенда") \
    X(plan_premium, "Premium", "Премиум") \
    X(plan_base, "Base", "Обычная") \
    X(plan_trial, "Trial", "Пробная") \
    X(plan_free, "Free", "Бесплатная") \
    X(increase, "Increase", "Увеличить") \
    X(updated_on, "Updated on ", "Обновится ") \
    X(recommend, "Recommend", "Рекомендуйте") \
    X(and_use_for_free, "and use for free", "и пользуйтесь бесплатно") \
    /* subscription and traffic popups; %1.. are filled in by the popups */ \
    X(trial_activated, "The trial period is activated", "Пробный период активирован") \
    X(trial_for_7_days, "Now you can enjoy all the benefits of Zanto VPN without restrictions for 7 days.", "Теперь вы можете пользоваться всеми преимуществами Zanto VPN без ограничений в течение 7 дней. ") \
    X(enjoy_secure_internet, "Enjoy a secure and fast internet connection!", "Наслаждайтесь безопасным и быстрым интернетом!") \
    X(reached_traffic_limit, "You've reached traffic limit", "Лимит трафика исчерпан") \
    X(limit_will_be_updated_on, "The limit will be updated on ", "Лимит обновится ") \
    X(unlimited_on_all_plans, "Unlimited is available on all subscription plans", "Безлимит доступен на всех планах подписки") \
    X(unlimited_subscription, "Unlimited subscription", "Безлимитная подписка") \
    X(subscription_expired, "Subscription period has expired", "Срок подписки окончен") \
    X(unlimited_kind_ended, "Your unlimited %1 has ended.", "Ваша безлимитная %1 закончилась.") \
    X(kind_trial, "trial version", "пробная версия") \
    X(kind_simple, "simple subscription", "обычная подписка") \
    X(kind_premium, "premium subscription", "премиум подписка") \
    X(kind_legend, "legend subscription", "подписка легенда") \
    X(free_version_with_limit, "You have a free version with traffic limit.", "Вам доступна бесплатная версия с лимитом трафика.") \
    X(only_one_day_left, "Only one day left on your subscription.", "Остался всего один день подписки") \
    X(subscription_ends_in, "Your subscription will end in %1 %2", "Через %1 %2 закончится подписка") \
    X(last_day_of_subscription, "Today is the last day of your subscription.", "Сегодня последний день подписки") \
    X(renew_now_fast_safe, "Renew now to keep your internet fast and safe.", "Продли сейчас, чтобы интернет оставался быстрым и безопасным.") \
    X(better_renew_early, "It's better to renew early to save time later inconvenience.", "Лучше продлить заранее, чтобы потом не тратить время на неудобства.") \
    X(last_day_renew_now, "To maintain control over your data and stable access to all services, it's better to renew now.", "Чтобы сохранить контроль над своими данными и стабильный доступ ко всем сервисам — лучше продлить прямо сейчас.") \
    X(days_wont_go_anywhere, "Your days won't go anywhere — the new plan will simply extend your subscription.", "Твои дни никуда не денутся — новый тариф просто продлит подписку.") \
    X(renew_subscription, "Renew subscription", "Продлить подписку") \
    X(auto_renewal_active, "Auto-renewal is active", "Автопродление активно") \
    /* "продлиться" is the product's wording */ \
    X(subscription_will_renew, "Your subscription will renew in %1 %2! The next automatic charge will be on %3.", "Ваша подписка продлиться через %1 %2! Следующее автоматическое списание состоится %3.") \
    X(you_have_subscribed, "You have subscribed", "Вы оформили подписку") \
    X(you_unsubscribed, "You unsubscribed successfully", "Вы отменили подписку") \
    X(five_star_ratings, "More than 7 thousand\n5-star ratings", "Более 7 тысяч\n5-звездочных оценок") \
    X(stop_counting_gigabytes, "Stop counting gigabytes!", "Хватит считать гигабайты!") \
    X(servers_100_plus, "100+ servers", "100+ серверов") \
    X(subscribe_for_expanded_list, "Subscribe to access an expanded list of servers and unlimited traffic", "Оформи подписку для доступа к расширенном списку серверов и безлимитному трафику") \
    X(review_1, "This is a truly top-notch VPN: streaming and YouTube in 4K are lightning fast, without lag or speed drops, even in the evening during prime time.", "Это реально топовый VPN: стриминги и YouTube в 4K просто летают, без лагов и падений скорости, даже вечером в прайм‑тайм") \
    X(review_2, "I found the perfect option for TV shows and Twitch. The connection is stable, and I can watch streams and movies without a VPN.", "Нашел идеальный вариант для сериалов и Twitch стабильный коннект, можно спокойно смотреть стримы и фильмы, как будто вообще без VPN.") \
    X(review_3, "A very powerful service: games run smoothly, video doesn't buffer, and I haven't had a single interruption the entire time—it's now my main VPN on all my devices.", "Очень мощный сервис: игры без задержек, видео не буферится, ни одного обрыва за всё время — теперь это мой главный VPN на всех устройствах.") \
    /* about block */ \
    X(give_feedback, "Give feedback", "Оставить отзыв") \
    X(license_agreement, "License Agreement", "Лицензионное соглашение") \
    X(privacy_policy, "Privacy Policy", "Политика конфиденциальности") \
    X(add_logs, "Add logs", "Добавить логи") \
    X(add_logs_description, "Add your logs", "Информация о запущенных процессах, установленных приложениях, памяти, ЦП, состоянии батареи и логи ")
// clang-format on
