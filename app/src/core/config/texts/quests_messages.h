#pragma once
// The constant messages of the quests screen, the prize wheel, the prize and share-check popups
// and the award page (key, English, Russian), a part of the one message table
// (app_localizations_table.h).

// clang-format off
#define ZANTO_QUESTS_MESSAGES(X) \
    /* quests screen */ \
    X(quests_title, "Quests", "Квесты") \
    X(quests_available, "Available", "Доступен") \
    X(quests_completed, "Completed", "Выполнен") \
    X(quests_claim_failed, "The task could not be confirmed. Please try again.", "Не удалось подтвердить задание. Попробуйте ещё раз.") \
    X(quests_series_text, "Spin the wheel for 7 days in a row without skipping a beat and get a guaranteed 1-day subscription on the 7 day!", "Крути колесо 7 дней подряд без пропусков и получи на 7-й день гарантированный 1 день подписки!") \
    X(quests_claim_reward, "Claim reward", "Забрать награду") \
    X(quests_series_free, "Free", "Бесплатный") \
    X(quests_blog_title, "Tell us about Zanto", "Расскажи о Zanto") \
    X(quests_blog_text, "Just write a post or article about us on a major channel or on your social media page with a link to us.\nSend us a link to the post or article, and we'll give you 15 to 90 days of free VPN! The wider your reach, the longer the gift!", "Просто напиши пост/статью о нас в крупном канале или на своей странице в соцсетях со ссылкой на нас.\nПришли ссылку на пост/статью — и мы начислим тебе от 15 до 90 дней VPN бесплатно! Чем больше охват, тем длиннее подарок!") \
    X(quests_more_details, "More details", "Подробнее") \
    X(quests_review_title, "Leave a review", "Оставь отзыв") \
    X(quests_review_text, "Share your opinion about ZantoVPN and get 3 days of VPN for free!", "Поделитесь своим мнением о ZantoVPN и получите 3 дня VPN бесплатно!") \
    X(quests_review_button, "Leave a review", "Оставить отзыв") \
    X(quests_share_title, "Share with friends", "Поделиться с друзьями") \
    X(quests_share_text, "Invite a friend to ZantoVPN and get 1 day VPN for free!", "Пригласите друга в ZantoVPN и получите 1 день VPN бесплатно!") \
    X(quests_like_title, "Support us with likes", "Поддержите нас лайками") \
    X(quests_like_text, "Like 5 comments you agree with, and we'll give you 2 days of free VPN!", "Поставьте лайки 5 комментариям, с которыми вы согласны, и мы подарим вам 2 дня VPN бесплатно!") \
    X(quests_like_button, "Support", "Поддержать") \
    X(quests_tg_title, "Subscribe to TG Channel", "Подписаться на TG-канал") \
    X(quests_tg_text, "Subscribe to the ZantoVPN channel - get news and updates first, plus 1 day of free VPN!", "Подпишитесь на канал ZantoVPN - получайте новости и апдейты самыми первыми, а также 1 день VPN бесплатно!") \
    X(quests_tg_button, "Subscribe", "Подписаться") \
    X(quests_google_maps_title, "Rate us on Google Maps", "Оцени нас в Google Картах") \
    X(quests_yandex_maps_title, "Rate us on Yandex Maps", "Оцени нас в Яндекс Картах") \
    X(quests_maps_text, "Share your impressions and get 1 day of free VPN!", "Поделись впечатлением и получи 1 день VPN в подарок!") \
    X(quests_rate_button, "Rate", "Оценить") \
    /* prize wheel */ \
    X(wheel_of_fortune, "Wheel of fortune", "Колесо фортуны") \
    X(wheel_of_fortune_text, "Try your luck once a day and win VPN bonuses!", "Испытайте удачу раз в день и выигрывайте бонусы для VPN!") \
    X(wheel_spin_button, "Try your luck", "Испытать удачу") \
    X(wheel_nothing_title, "Try your luck", "Попробуйте") \
    X(wheel_nothing_value, "Tomorrow", "завтра") \
    X(wheel_roll_failed, "The wheel could not be spun. Check your connection and try again.", "Не удалось прокрутить колесо. Проверьте подключение и попробуйте ещё раз.") \
    /* prize popup and share check */ \
    X(prize_heading_discount, "Congratulations!\nYou Win", "Поздравляем!\nВы выиграли") \
    X(prize_heading_extension, "Claim your prize!", "Забери свой приз!") \
    X(prize_heading_nothing, "Next time you'll get lucky!", "В другой раз повезёт!") \
    X(prize_subtitle_discount, "Activate Within 24 Hours", "Активируйте в течение 24 часов") \
    X(prize_subtitle_extension, "Just send the link to a friend and it's yours!", "Просто отправь ссылку другу — и он твой!") \
    X(verification_title, "Verification", "Верификация") \
    X(verification_text, "Please wait for verification to complete", "Пожалуйста, ожидайте окончания проверки") \
    X(verification_error_title, "Verification error", "Ошибка верификации") \
    X(verification_error_text, "You may not have shared the link with your friend. Please send the link again.", "Возможно, вы не поделились ссылкой с другом. Пожалуйста, отправьте ссылку ещё раз.") \
    X(verification_success_title, "Verification successful!", "Верификация прошла успешно!") \
    X(verification_success_text, "Thank you for sharing with your friends. Your reward is already yours!", "Спасибо, что делитесь с друзьями. Ваша награда уже у вас!") \
    /* award page and the links popup */ \
    X(award_header, "How to get a gift", "Как получить подарок") \
    X(award_card1_title, "Publish content with a link to Zanto VPN", "Опубликуйте материал со ссылкой на Zanto VPN") \
    X(award_suitable, "Suitable:", "Подходят:") \
    X(award_suitable_1, "VKontakte wall post (public profile or public page)", "Пост ВКонтакте на стене (открытый профиль или паблик)") \
    X(award_suitable_2, "Tweet on X/Twitter (public account)", "Твит в X/Twitter (открытый аккаунт)") \
    X(award_suitable_3, "Public post on Facebook*", "Публичный пост в Facebook*") \
    X(award_suitable_4, "Article on Zen or vc.ru with a visible view counter", "Статья в Дзене или на vc.ru с видимым счётчиком просмотров") \
    X(award_suitable_5, "Instagram post* (business account with a visible like count)", "Пост в Instagram* (бизнес-аккаунт с видимым количеством лайков)") \
    X(award_not_suitable, "Not suitable:", "Не подходят:") \
    X(award_not_suitable_1, "Closed/Private Profiles", "Закрытые/приватные профили") \
    X(award_not_suitable_2, "Statistics Screenshots", "Скриншоты статистики") \
    X(award_not_suitable_3, "Messengers without public metrics (Telegram channels - only if it's a public channel, but there are no likes, but there are views, please check)", "Мессенджеры без публичных метрик (Telegram-каналы — только если это открытый канал, но лайков там нет, зато есть просмотры, уточните)") \
    X(award_card2_title, "Send a direct link to your post", "Пришлите прямую ссылку на ваш пост") \
    X(award_send_links, "Send links", "Отправить ссылки") \
    X(award_card3_title, "We check reach based on public metrics within 48 hours and award a bonus", "Мы проверяем охват по публичным метрикам в течение 48 часов и начисляем бонус") \
    X(award_scale_1, "15 days — 200 to 500 likes/views;", "15 дней — от 200 до 500 лайков/просмотров;") \
    X(award_scale_2, "30 days — 500–2,000;", "30 дней — 500–2000;") \
    X(award_scale_3, "60 days — 2,000–10,000;", "60 дней — 2000–10 000;") \
    X(award_scale_4, "90 days — over 10,000.", "90 дней — свыше 10 000.") \
    X(blog_links_sent, "Links successfully sent!", "Ссылки успешно отправлены!") \
    X(blog_links_text, "We'll check and credit your days within 24 hours!", "В течение 24 часов мы проверим и начислим тебе дни!") \
    X(blog_links_label, "Links", "Ссылки") \
    X(blog_links_hint, "You can send multiple links at once", "Вы можете отправить несколько ссылок сразу") \
    X(blog_links_too_short, "The message must be at least 15 characters long.", "Сообщение должно содержать минимум 15 символов") \
    X(blog_links_send_failed, "The links could not be sent. Please try again.", "Не удалось отправить ссылки. Попробуйте ещё раз.")
// clang-format on
