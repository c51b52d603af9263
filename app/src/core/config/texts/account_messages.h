#pragma once
// The constant messages of the account card, the device list, unsubscribing, the account,
// logout and referral panes, the platforms page, the product pages and the stories (key,
// English, Russian), a part of the one message table (app_localizations_table.h). "%1".. are
// filled in by the callers with QString::arg.

// clang-format off
#define ZANTO_ACCOUNT_MESSAGES(X) \
    /* account card */ \
    X(account_subscribe, "SUBSCRIBE", "ОФОРМИТЬ ПОДПИСКУ") \
    X(account_change_subscription, "CHANGE SUBSCRIPTION", "ИЗМЕНИТЬ ПОДПИСКУ") \
    X(account_renewal_on, "renewal on ", "обновление ") \
    X(account_active_until, "active until ", "активна до ") \
    X(account_write_off, "write off ", "списание ") \
    X(account_auto_renewal, "Auto-renewal", "Автопродление") \
    X(account_devices_caps, "DEVICES", "УСТРОЙСТВА") \
    X(account_title, "Account", "Аккаунт") \
    X(account_sign_in_to_connect_device, "Sign in to connect the device", "Войдите для подключения устройства") \
    X(account_connected_devices, "Connected devices", "Подключенные устройства") \
    X(account_current_device, "Current device", "Текущее устройство") \
    X(account_delete_device_title, "Delete %1", "Удалить %1") \
    X(account_delete_device_question, "Are you sure you want to delete %1 from Connected devices?", "Вы уверены, что хотите удалить %1 из Подключенных устройств?") \
    /* unsubscribing */ \
    X(unsubscribe_action, "unsubscribe", "ОТПИСАТЬСЯ") \
    X(unsubscribe_question, "Are you sure you want to unsubscribe?", "Вы уверены, что хотите отписаться?") \
    X(unsubscribe_telegram_label, "Leave your Telegram for feedback", "Оставьте свой Telegram для обратной связи") \
    X(unsubscribe_telegram_hint, "@zanto_user", "@zanto_user") \
    X(unsubscribe_reasons_question, "Please share why you decided to cancel your VPN subscription.", "Пожалуйста, поделитесь, почему вы решили отменить подписку на VPN.") \
    X(unsubscribe_reason_0, "Too high price", "Слишком высокая цена") \
    X(unsubscribe_reason_1, "Performance issues", "Проблемы с производительностью") \
    X(unsubscribe_reason_2, "User interface is not user-friendly", "Неудобный интерфейс") \
    X(unsubscribe_reason_3, "Lack of features I need", "Отсутствие нужных мне функций") \
    X(unsubscribe_description_label, "Please describe the reason in more detail. Help us become better.", "Опишите подробнее причину. Помогите нам стать лучше.") \
    X(unsubscribe_description_hint, "Description", "Описание") \
    X(unsubscribe_confirmation_text, "If you unsubscribe, your card will be unlinked from the Zanto VPN app.\n\nHowever, your subscription will remain active until the end of the paid period. After that, access to the service will be terminated and automatic renewal will not occur.", "Если вы отпишетесь, ваша карта будет отвязана от приложения Zanto VPN.\n\nОднако ваша подписка останется активной до конца оплаченного периода. После этого доступ к услугам будет прекращён, и автоматическое продление не произойдёт.") \
    X(unsubscribe_failed, "The subscription could not be cancelled. Please try again later.", "Не удалось отменить подписку. Попробуйте позже.") \
    /* account pane, logout, referral */ \
    X(account_email_distribution, "Email distribution", "Email рассылка") \
    X(account_email_distribution_text, "We will send you emails only when your subscription expires", "Мы будем отправлять вам письма только в случае окончания срока действия вашей подписки") \
    X(account_exit, "Account exit", "Выйти из аккаунта") \
    X(account_exit_question, "Are you sure you want to exit?", "Вы уверены, что хотите выйти?") \
    X(account_exit_confirm, "Exit", "Выйти") \
    X(account_exit_device_not_removed, "This device could not be removed from the account's devices.", "Не удалось удалить это устройство из устройств аккаунта.") \
    X(referral_step_1, "Share your promo code with friends", "Поделитесь вашим промокодом с друзьями") \
    X(referral_step_2, "Friends will activate your promo code", "Друзья активируют ваш промокод") \
    X(referral_step_3, "For each friend who purchases a subscription, you and your friend will receive 14 free days", "За каждого друга, который купит подписку, вы и ваш друг получите +14 бесплатных дней") \
    X(referral_share_subject, "ENTER PROMOCODE", "ВВЕСТИ ПРОМОКОД") \
    /* %1 the code, %2 the website link */ \
    X(referral_invitation, "Hi! \n\nHere’s my promo code: %1\n\nWhen you subscribe, we both get 14 FREE DAYS as a bonus!\n\nDownload the app here: %2", "Привет! \n\nВот мой промокод: %1  \n\nПри оформлении подписки, мы оба получим бонус 14 БЕСПЛАТНЫХ ДНЕЙ!  \n\nСкачай приложение здесь: %2") \
    /* platforms page */ \
    X(platforms_title, "Platforms", "Платформы") \
    X(platforms_permanent_link, "Permanent link", "Вечная ссылка") \
    X(platforms_copy, "Copy", "Скопировать") \
    /* product pages */ \
    X(product_notify_about_launch, "Notify about launch", "Уведомить о запуске") \
    X(product_private_email_name, "Private Email", "Приватный Email") \
    X(product_virtual_numbers_name, "Virtual Numbers", "Виртуальные номера") \
    X(product_password_manager_name, "Password Manager", "Менеджер паролей") \
    X(product_dedicated_ip_name, "Dedicated IP", "Выделенный IP") \
    X(product_leak_alerts_name, "Leak Alerts", "Оповещения об утечках") \
    X(product_private_email_description, "We know how important the privacy of your correspondence is. With our Private Email, you can create anonymous mailboxes for registering on any services. Forget about spam in your main inbox and protect yourself from data leaks.", "Мы знаем, как важна приватность вашей переписки. С нашим Приватным Email вы сможете создавать анонимные почтовые ящики для регистрации на любых сервисах. Забудьте о спаме в основной почте и защитите себя от утечек данных.") \
    X(product_virtual_numbers_description, "Tired of sharing your personal number? We offer temporary numbers for one-time registration and verification on any platform. It's the perfect way to get access while keeping your real number private.", "Надоело делиться своим личным номером? Мы предлагаем временные номера для одноразовой регистрации и верификации на любых платформах. Это идеальный способ получить нужный доступ, сохранив свой реальный номер в тайне.") \
    X(product_password_manager_description, "Tired of remembering dozens of complex passwords? Our Password Manager will solve that problem. It securely stores all your credentials in an encrypted vault and generates unique, complex combinations for every account.", "Устали запоминать десятки сложных паролей? Наш Менеджер паролей решит эту проблему. Он будет надёжно хранить все ваши учётные данные в зашифрованном хранилище и генерировать уникальные, сложные комбинации для каждой учётной записи.") \
    X(product_dedicated_ip_description, "Your shared IP address often ends up on 'blacklists'? With our Dedicated IP, you'll get a personal, clean IP address that belongs only to you. It ensures stable access to services and protects you from unnecessary blocks.", "Ваш общий IP-адрес часто попадает в «чёрные списки»? С нашим Выделенным IP вы получите персональный, чистый IP-адрес, который принадлежит только вам. Это обеспечит стабильный доступ к сервисам и убережёт от ненужных блокировок.") \
    X(product_leak_alerts_description, "Learn about potential threats before they become problems! Our Leak Alerts will instantly notify you if your personal data (email, passwords, etc.) is leaked. You'll get actionable protection tips to respond quickly", "Узнайте о потенциальной угрозе, прежде чем она станет проблемой! Наши Оповещения об утечках будут мгновенно уведомлять вас, если ваши личные данные (email, пароли и т.д.) попали в сеть. Вы получите конкретные рекомендации по защите, чтобы быстро принять меры.") \
    X(product_private_email_cta, "WANT TO BE THE FIRST TO KNOW ABOUT THE LAUNCH?", "ХОТИТЕ УЗНАТЬ ПЕРВЫМИ О ЗАПУСКЕ?") \
    X(product_virtual_numbers_cta, "DON'T MISS THE LAUNCH!", "НЕ ПРОПУСТИТЕ СТАРТ!") \
    X(product_password_manager_cta, "WANT US TO REMIND YOU?", "ХОТИТЕ, ЧТОБЫ МЫ НАПОМНИЛИ ВАМ?") \
    X(product_dedicated_ip_cta, "WANT TO BE NOTIFIED WHEN IT'S READY?", "УВЕДОМИТЬ ВАС, КОГДА МОЖНО БУДЕТ НАЧАТЬ ПОЛЬЗОВАТЬСЯ?") \
    X(product_leak_alerts_cta, "WANT US TO TELL YOU WHEN IT'S READY?", "ХОТИТЕ, ЧТОБЫ МЫ СООБЩИЛИ О ГОТОВНОСТИ?") \
    X(product_private_email_status, "This feature is under active development. We're working to ensure it works perfectly and provides you with maximum protection!", "Эта функция находится в активной разработке. Мы делаем всё, чтобы она работала идеально и обеспечивала вам максимальную защиту!") \
    X(product_virtual_numbers_status, "This feature will be available soon. We're working to offer you the widest range of options and countries!", "Функция скоро будет доступна. Мы работаем над тем, чтобы предоставить вам максимальное количество опций и стран!") \
    X(product_password_manager_status, "Our Password Manager is in full development. Soon you'll be able to manage all your credentials easily and safely!", "Работа над Менеджером паролей идёт полным ходом. Скоро вы сможете управлять всеми своими данными легко и безопасно!") \
    X(product_dedicated_ip_status, "The Dedicated IP feature is almost done! Just a little longer before you have a secure digital path to the web.", "Функция Выделенный IP уже почти готова! Осталось совсем немного времени до того, как вы получите надёжный цифровой путь в сеть.") \
    X(product_leak_alerts_status, "We're actively working on our Leak Alerts system so your data is always under reliable protection. Soon, you'll be able to sleep peacefully!", "Мы активно работаем над системой Оповещений об утечках, чтобы ваши данные были под постоянной надёжной защитой. Скоро вы сможете спать спокойно!") \
    /* stories */ \
    X(story_brand, "Zanto VPN", "Zanto VPN") \
    X(story_caption_1, "Pull the list up to see all available servers.", "Потяните список вверх, чтобы увидеть все доступные сервера.") \
    X(story_caption_2, "The fastest - automatically selects the fastest server available.", "Самый быстрый - автоматический выбор самого быстрого сервера из доступных.") \
    X(story_caption_3, "If something doesn't work, change the server country. Choose countries that are closer to you.", "Если у вас что то не работает - смените страну сервера. Выбирайте страны которые находятся ближе к вам.") \
    X(story_caption_4, "To use the subscription on other devices, log in via e-mail.", "Для использования подписки на других устройствах авторизуйтесь через e-mail.")
// clang-format on
