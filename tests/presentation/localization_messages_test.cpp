/*
 * Checks the client's English and Russian texts: that every message in the table has one, that the
 * parameterised ones choose the right wording, and that unsupported languages are refused. Most
 * tests read the fixed sets from en() and ru(), which do not depend on the language in use. Only
 * the CurrentLanguage test changes that process-wide setting, and it starts from English and ends
 * there. The last test searches every text for a list of known misspellings.
 */
#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "foundation/core/app_error.h"
#include "languages.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(AppLocalizations, EveryMessageHasReadableTextsInBothLanguages)
{
    // The position in the table is cast to Msg, so the values of Msg have to run from 0 in the
    // table's order; otherwise the traced key would name a different message from the one read.
    for (size_t i = 0; i < kMessageTable.size(); ++i) {
        SCOPED_TRACE(kMessageTable[i].key);
        for (const AppLocalizations* set : {&en(), &ru()}) {
            const QString text = set->text(static_cast<Msg>(i));
            EXPECT_FALSE(text.trimmed().isEmpty());
            // The replacement character is what decoding leaves in place of bytes it could not
            // read, so it reveals a text saved or read in the wrong encoding.
            EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
        }
    }
    EXPECT_EQ(en().add(), "Add");
    EXPECT_EQ(ru().add(), "Добавить");
    EXPECT_FALSE(en().isRussian());
    EXPECT_TRUE(ru().isRussian());
}

TEST(AppLocalizations, UsedAllTrafficForPeriod)
{
    // The amount "0" selects the wording without a number, "all available traffic", while another
    // amount is put in before the unit, as in "5GB". An empty or unknown period falls back to the
    // general word for a period.
    EXPECT_EQ(en().used_all_traffic_for_period("0", "month"), "You've used all available traffic for this month.\n");
    EXPECT_EQ(en().used_all_traffic_for_period("5", ""), "You've used all 5GB for this period.\n");
    EXPECT_EQ(ru().used_all_traffic_for_period("0", "month"), "Вы использовали весь доступный трафик за этот месяц.\n");
    EXPECT_EQ(ru().used_all_traffic_for_period("5", "week"), "Вы использовали все 5ГБ за эту неделю.\n");
    // "decade" is not a known period, so Russian uses the same kind of fallback as English does
    // for the empty one.
    EXPECT_EQ(ru().used_all_traffic_for_period("5", "decade"), "Вы использовали все 5ГБ за этот период.\n");
}

TEST(AppLocalizations, LimitedTrafficVersion)
{
    EXPECT_EQ(en().limited_traffic_version_with_gb_available("10", "day"), "You have a free version with 10GB of dayly traffic limit.");
    // A period of "other" is worded as "period" instead of being put into the sentence as it
    // stands.
    EXPECT_EQ(en().limited_traffic_version_with_gb_available("10", "other"), "You have a free version with 10GB of period traffic limit.");
    EXPECT_EQ(ru().limited_traffic_version_with_gb_available("10", "year"), "Вам доступна бесплатная версия с лимитом трафика 10ГБ в год.");
}

TEST(AppLocalizations, PromocodeApplyTitleAndDescription)
{
    // One row for each result code, with the titles expected in both languages and whether a
    // description goes with them.
    struct Row {
        const char* result;
        const char* enTitle;
        const char* ruTitle;
        bool hasDescription;
    };
    // Only the gift title contains the number of days, here the 7 passed in below; the other
    // titles come out the same without it. An unknown code gives an empty title and no
    // description, not an error.
    const Row rows[] = {
        {"friendUsedPromocode", "Your friend has activated the promo code", "Ваш друг активировал промокод", true},
        {"friendSubscribed", "Your friend has subscribed", "Ваш друг оформил подписку", true},
        {"youUsedFriendPromocode", "You have activated a friend's promo code", "Вы активировали промокод друга", true},
        {"youUsedGiftPromocode", "You have activated a gift promo code for 7 days", "Вы активировали подарочный промокод на 7 дней", false},
        {"errorCommon", "You entered an incorrect promocode", "Вы ввели некорректный промокод", true},
        {"errorAlreadyAppliedRef", "You have already applied the referral code", "Вы уже применяли реферальный код", true},
        {"errorAlreadyAppliedPromo", "You have already applied the promo code", "Вы уже применяли промокод", true},
        {"somethingElse", "", "", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.result);
        EXPECT_EQ(en().promocode_apply_title(r.result, 7), r.enTitle);
        EXPECT_EQ(ru().promocode_apply_title(r.result, 7), r.ruTitle);
        // Only the presence of a description is compared here, in both languages, so that neither
        // has one the other lacks. Two of the wordings are checked in full after the loop.
        EXPECT_EQ(!en().promocode_apply_description(r.result).isEmpty(), r.hasDescription);
        EXPECT_EQ(!ru().promocode_apply_description(r.result).isEmpty(), r.hasDescription);
    }
    EXPECT_EQ(en().promocode_apply_description("errorAlreadyAppliedPromo"), "Promo code can only be used once!");
    EXPECT_EQ(ru().promocode_apply_description("friendSubscribed"), "Вы оба получаете 14 дней бесплатной подписки");
    // The Russian gift title keeps one form of the word for days whatever the number: 1, 2, 21 and
    // 30 must all end in "дней", as in "21 дней".
    for (int days : {1, 2, 21, 30})
        EXPECT_TRUE(ru().promocode_apply_title("youUsedGiftPromocode", days).endsWith(QString::number(days) + " дней")) << days;
}

TEST(AppLocalizations, DelegateSupportsEnglishAndRussianInAnyRegion)
{
    EXPECT_TRUE(AppLocalizationsDelegate::isSupported(QLocale(QLocale::English, QLocale::UnitedKingdom)));
    EXPECT_TRUE(AppLocalizationsDelegate::isSupported(QLocale(QStringLiteral("ru"))));
    EXPECT_FALSE(AppLocalizationsDelegate::isSupported(QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_FALSE(AppLocalizationsDelegate::shouldReload());
    // The region is dropped on loading: British English gets the general English set, whose name
    // is plain "en".
    EXPECT_EQ(AppLocalizationsDelegate::load(QLocale(QLocale::English, QLocale::UnitedKingdom)).localeName(), "en");
    // The lookup has to throw for a language without texts and not quietly fall back to English.
    // If it returns, FAIL ends the test at once; if it throws, the message must name the language
    // code.
    try {
        lookupAppLocalizations(QLocale(QLocale::German));
        FAIL() << "German is not supported";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.text().contains("de")) << e.text().toStdString();
    }
}

TEST(CurrentLanguage, SwitchChangesTheTextsAndSignalsOnce)
{
    // The language is shared by the whole process, so it is set to a known start before the
    // counter is connected; a change left over from another test is then not counted.
    CurrentLanguage::set(QLocale(QStringLiteral("en")));
    int changes = 0;
    // The context object of the connection. It is declared after the counter and so destroyed
    // before it, which cuts the connection while the counter still exists; the sender is shared
    // and outlives this test.
    QObject guard;
    QObject::connect(&CurrentLanguage::instance(), &CurrentLanguage::changed, &guard, [&changes] { ++changes; });
    CurrentLanguage::set(QLocale(QStringLiteral("ru")));
    // Russian with another region is the same language here, so this second call must not signal
    // and the count stays at 1.
    CurrentLanguage::set(QLocale(QLocale::Russian, QLocale::Ukraine));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(AppLocalizations::of().home(), "Главная");
    CurrentLanguage::set(QLocale(QStringLiteral("en")));
    EXPECT_EQ(AppLocalizations::of().home(), "Home");
}

// Faults of spelling that once stood in the texts, looked for in every text of both languages:
// words joined by an underscore or a dash where a space or a hyphen belongs, and Russian words
// split apart or misspelt, or a comma missing between two clauses.
TEST(AppLocalizations, NoTextCarriesAKnownSpellingFault)
{
    // Each pattern is case-sensitive and matches the faulty spelling itself, so a correct text
    // never matches. The first one finds a capitalised word joined to a lower-case one, such as
    // "Free_plan", but its lookbehind skips names that follow an @ sign, such as "@Some_bot". The
    // pattern for the missing comma holds two phrases, either of which is a fault.
    const struct {
        const char* what;
        QRegularExpression fault;
    } faults[] = {
        {"an underscore between two words of a caption", QRegularExpression(QStringLiteral("(?<![@\\w])[A-Z][a-z]+_[a-z]+"))},
        {"an em dash in a compound word", QRegularExpression(QStringLiteral("high\u2014quality"))},
        {"\"что бы\" before a verb", QRegularExpression(QStringLiteral("что бы шифровать"))},
        {"\"продлиться\" for \"продлится\"", QRegularExpression(QStringLiteral("подписка продлиться"))},
        {"\"а так же\" for \"а также\"", QRegularExpression(QStringLiteral("а так же"))},
        {"\"ZAnto\" for \"Zanto\"", QRegularExpression(QStringLiteral("ZAnto"))},
        {"\"обновиться\" for \"обновится\"", QRegularExpression(QStringLiteral("Лимит обновиться"))},
        {"\"к расширенном\" for \"к расширенному\"", QRegularExpression(QStringLiteral("к расширенном списку"))},
        {"no comma before the main clause", QRegularExpression(QStringLiteral("купит подписку вы|в силу перезапустите"))},
        {"\"QR код\" for \"QR-код\"", QRegularExpression(QStringLiteral("QR код"))},
    };
    // Every pattern is tried on both languages, so a Russian fault that strayed into an English
    // text would be found too. The failure names the fault and prints the whole text, and the
    // trace adds the key.
    for (size_t i = 0; i < kMessageTable.size(); ++i) {
        SCOPED_TRACE(kMessageTable[i].key);
        for (const AppLocalizations* set : {&en(), &ru()})
            for (const auto& f : faults)
                EXPECT_FALSE(set->text(static_cast<Msg>(i)).contains(f.fault)) << f.what << ": " << set->text(static_cast<Msg>(i)).toStdString();
    }
    // Two texts that stand side by side: the first ends in the space between them.
    EXPECT_EQ(en().terms_of_the() + en().public_offer_link(), "Terms of the public offer");
    EXPECT_EQ(ru().terms_of_the() + ru().public_offer_link(), "Условия публичной оферты");
}
