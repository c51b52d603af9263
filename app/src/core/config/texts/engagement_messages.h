#pragma once
// The constant messages of the rating prompt, the backend notifications and the promo popups
// (key, English, Russian), a part of the one message table (app_localizations_table.h).

// clang-format off
#define ZANTO_ENGAGEMENT_MESSAGES(X) \
    /* rating prompt and thanks */ \
    X(like_zanto_vpn, "Like Zanto VPN?", "Нравится Zanto VPN?") \
    X(rate_us_text, "Rate us and help us improve", "Поставьте оценку и помогите нам стать лучше") \
    X(share_impressions_hint, "Share your impressions of the application", "Поделитесь своим впечатлением о работе приложения") \
    X(thank_you_for_feedback, "Thank you for your feedback!", "Спасибо за ваш отзыв!") \
    X(feedback_value_text, "We value your opinion and use it to become better.", "Мы ценим ваше мнение и используем его, чтобы стать лучше.") \
    /* backend notification */ \
    X(important_information, "Important information", "Важная информация") \
    /* recommendation popup */ \
    X(recommend_and_use_free, "Recommend and use for free", "Рекомендуйте и пользуйтесь бесплатно") \
    X(recommend_step_share, "Share your promo code with friends", "Поделитесь вашим промокодом с друзьями") \
    X(recommend_step_activate, "Friends will activate your promo code", "Друзья активируют ваш промокод") \
    X(recommend_step_reward, "For each friend who purchases a subscription, you and your friend will receive 14 free days", "За каждого друга, который купит подписку, вы и ваш друг получите +14 бесплатных дней")
// clang-format on
