#pragma once
// The constant messages of the home screen's parts, the plan and traffic blocks and the
// subscription popups (key, English, Russian), a part of the one message table
// (app_localizations_table.h). "%1".. are filled in by the callers.

// clang-format off
#define ZANTO_HOME_MESSAGES(X) \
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
    X(used_all_gb_renewed_on, "You've used all your GB\nThe limit will be renewed on ", "Вы использовали все ГБ\nЛимит обновится ") \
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
    X(subscription_will_renew, "Your subscription will renew in %1 %2! The next automatic charge will be on %3.", "Ваша подписка продлится через %1 %2! Следующее автоматическое списание состоится %3.") \
    X(you_have_subscribed, "You have subscribed", "Вы оформили подписку") \
    X(you_unsubscribed, "You unsubscribed successfully", "Вы отменили подписку") \
    X(five_star_ratings, "More than 7 thousand\n5-star ratings", "Более 7 тысяч\n5-звездочных оценок") \
    X(stop_counting_gigabytes, "Stop counting gigabytes!", "Хватит считать гигабайты!") \
    X(servers_100_plus, "100+ servers", "100+ серверов") \
    X(subscribe_for_expanded_list, "Subscribe to access an expanded list of servers and unlimited traffic", "Оформи подписку для доступа к расширенному списку серверов и безлимитному трафику") \
    X(review_1, "This is a truly top-notch VPN: streaming and YouTube in 4K are lightning fast, without lag or speed drops, even in the evening during prime time.", "Это реально топовый VPN: стриминги и YouTube в 4K просто летают, без лагов и падений скорости, даже вечером в прайм‑тайм") \
    X(review_2, "I found the perfect option for TV shows and Twitch. The connection is stable, and I can watch streams and movies without a VPN.", "Нашел идеальный вариант для сериалов и Twitch стабильный коннект, можно спокойно смотреть стримы и фильмы, как будто вообще без VPN.") \
    X(review_3, "A very powerful service: games run smoothly, video doesn't buffer, and I haven't had a single interruption the entire time—it's now my main VPN on all my devices.", "Очень мощный сервис: игры без задержек, видео не буферится, ни одного обрыва за всё время — теперь это мой главный VPN на всех устройствах.") \
    /* home screen: the pre-connect error popup */ \
    X(home_connection_error_title, "Connection error", "Ошибка подключения") \
    X(home_connection_error_text, "Please try again or select other server", "Пожалуйста, попробуйте снова или выберите другой сервер")
// clang-format on
