// DNS entries, exceptions, notifications, quests, captcha and the small records.

#include "model_test_util.h"

#include "foundation/core/app_error.h"

#include "data/models/app_exception_model.h"
#include "data/models/captcha_data_model.h"
#include "data/models/default_dns_model.h"
#include "data/models/device_model.h"
#include "data/models/dns_info_model.h"
#include "data/models/domain_exception_model.h"
#include "data/models/notification_model.h"
#include "data/models/quests_info_model.h"
#include "data/models/quests_prize_model.h"
#include "data/models/service_exception_model.h"
#include "data/models/update_app_info.h"

#include <QDateTime>
#include <QSet>

#include <gtest/gtest.h>

TEST(DnsModels, KindsListsAndEquality)
{
    // Numbers in the server list are taken as their text, so 53 and "53" give the same entry; the
    // comparison with the renamed record below relies on this.
    const DnsInfoModel a = DnsInfoModel::fromJson(obj(R"({"title":"A","type":"custom","server_list":["1.1.1.1",53]})"));
    EXPECT_EQ(a.type, DnsServerType::custom);
    EXPECT_EQ(a.serverList, (QStringList{"1.1.1.1", "53"}));
    // An unknown kind is not an error for the record: the parse succeeds and the kind becomes
    // base.
    EXPECT_EQ(DnsInfoModel::fromJson(obj(R"({"title":"A","type":"Custom","server_list":[]})")).type, DnsServerType::base);

    const DnsInfoModel renamed =
        DnsInfoModel::fromJson(obj(R"({"title":"B","description":"d","type":"custom","server_list":["1.1.1.1","53"]})"));
    const DnsInfoModel reordered = DnsInfoModel::fromJson(obj(R"({"title":"A","type":"custom","server_list":["53","1.1.1.1"]})"));
    const DnsInfoModel otherKind = DnsInfoModel::fromJson(obj(R"({"title":"A","type":"popular","server_list":["1.1.1.1","53"]})"));
    // Two entries are equal when their kind and their servers in order agree; title and
    // description do not count. The hash has to follow the same rule, or equal entries could both
    // end up in one set.
    EXPECT_EQ(a, renamed);
    EXPECT_EQ(qHash(a, 1), qHash(renamed, 1));
    EXPECT_NE(a, reordered);
    EXPECT_NE(a, otherKind);
    // Four entries go in and three stay, because the renamed one is a duplicate of the first.
    EXPECT_EQ((QSet<DnsInfoModel>{a, renamed, reordered, otherKind}).size(), 3);
}

TEST(DnsModels, WrittenForms)
{
    DnsInfoModel d = DnsInfoModel::fromJson(obj(R"({"title":"Google","type":"popular","server_list":["8.8.8.8"]})"));
    // The id is set by hand because it is no part of the written JSON below. The entry read back
    // still equals this one, so equality leaves the id out as well.
    d.id = 4;
    EXPECT_EQ(d.toJsonString(),
              QStringLiteral(R"({"title":"Google","description":null,"type":"popular","server_list":["8.8.8.8"]})"));
    EXPECT_EQ(DnsInfoModel::fromJson(QJsonDocument::fromJson(d.toJsonString().toUtf8()).object()), d);
    // The printed form is the reverse of the written one in this respect: it shows the id and
    // leaves out the kind. An absent description prints as null.
    EXPECT_EQ(d.toString(), QStringLiteral("DnsInfoModel(id: 4, title: Google, description: null, serverList: [8.8.8.8])"));

    const DefaultDnsModel defaults = DefaultDnsModel::fromJson(obj(R"({"default":["1.1.1.1",2],"ad_free":[]})"));
    EXPECT_EQ(defaults.defaultList, (QStringList{"1.1.1.1", "2"}));
    // The printed name differs from the class name and is compared letter by letter, so renaming
    // the class must not change this text.
    EXPECT_EQ(defaults.toString(), QStringLiteral("DnsCategoriesModel(base: [1.1.1.1, 2], adFree: [])"));
}

TEST(ExceptionModels, OutboundIconAndWrittenForms)
{
    // Texts that are not exactly "proxy" mean direct. An outbound that is not a text at all fails
    // the parse instead, which the table of required keys covers.
    for (const char* outbound : {"", "PROXY", "x"}) {
        SCOPED_TRACE(outbound);
        const auto app = AppExceptionModel::fromJson(
            with(obj(R"({"name":"Firefox","exe":"firefox","icon":"iVBORw=="})"), "outbound", outbound));
        EXPECT_EQ(app.outbound(), ExceptionOutboundType::direct);
    }
    const auto app =
        AppExceptionModel::fromJson(obj(R"({"name":"Firefox","exe":"firefox","icon":"iVBORw==","outbound":"proxy"})"));
    EXPECT_EQ(app.outbound(), ExceptionOutboundType::proxy);
    // The icon is held as decoded bytes, here the four bytes 89 50 4e 47, and is encoded to base64
    // again when written.
    EXPECT_EQ(app.icon(), QByteArray::fromHex("89504e47"));
    EXPECT_EQ(app.toJson(), obj(R"({"name":"Firefox","exe":"firefox","outbound":"proxy","icon":"iVBORw=="})"));

    const auto domain = DomainExceptionModel::fromJson(obj(R"({"domain":"a.com","outbound":"proxy"})"));
    // A record without an id gets 0, and copyWith then gives a copy carrying the real one.
    EXPECT_EQ(domain.id(), 0);
    // The domain is read from "domain" but written under "name", so the written form uses a
    // different key from the one the parser requires.
    EXPECT_EQ(domain.copyWith(12).toJson(), obj(R"({"id":12,"name":"a.com","outbound":"proxy"})"));

    const auto service = ServiceExceptionModel::fromJson(obj(R"({"service":"YouTube","outbound":"proxy"})"));
    // The list of domains is optional: a missing one leaves the list empty and the parse succeeds.
    EXPECT_TRUE(service.domains().isEmpty());
    const auto withDomains =
        ServiceExceptionModel::fromJson(obj(R"({"id":3,"service":"YouTube","domain":["youtube.com","ytimg.com"]})"));
    const QJsonObject written = withDomains.copyWith(9).toJson();
    // A missing icon is written as an explicit null, while the outbound does not appear in the
    // written form.
    EXPECT_EQ(written, obj(R"({"id":9,"service":"YouTube","domains":["youtube.com","ytimg.com"],"icon":null})"));
    // The written form keeps the domains under another key, so parsing it back finds none.
    EXPECT_TRUE(ServiceExceptionModel::fromJson(written).domains().isEmpty());
    EXPECT_EQ(withDomains.toString(), QStringLiteral("ServiceExceptionModel(id: 3, name: YouTube)"));
}

TEST(NotificationModelTest, DatesTable)
{
    // A date without a zone is read as local time, so the expected seconds are worked out from the
    // zone of the machine and cannot be a constant.
    const QDateTime localNoon(QDate(2024, 5, 1), QTime(12, 0), Qt::LocalTime);
    // Unreadable dates give no value instead of an error. Fractions are dropped, not rounded: .999
    // stays in the same second. An offset is subtracted: 10:00 at +02:00 is 08:00 UTC, so
    // 1714557600 - 7200 = 1714550400.
    const struct {
        const char* text;
        std::optional<qint64> seconds;
    } rows[] = {
        {"", std::nullopt},
        {"not a date", std::nullopt},
        {"2024-05-01T10:00:00Z", 1714557600},
        {"2024-05-01T10:00:00.999Z", 1714557600},
        {"2024-05-01T10:00:00.999999Z", 1714557600},
        {"2024-05-01 10:00:00+02:00", 1714550400},
        {"2024-05-01T12:00:00", localNoon.toSecsSinceEpoch()},
    };
    // The creation time "c" is no date, and the record must parse all the same.
    const QJsonObject base = obj(R"({"id":1,"message_ru":"п","message_en":"m","type":"info","created":"c"})");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        // Both keys get the same text, so a start and an end are held to one rule.
        const NotificationModel n = NotificationModel::fromJson(with(with(base, "end_time", r.text), "start_time", r.text));
        EXPECT_EQ(n.endTime, r.seconds);
        EXPECT_EQ(n.startTime, r.seconds);
    }
}

TEST(NotificationModelTest, TextsEqualityAndLinks)
{
    const QJsonObject base = obj(R"({"id":1,"message_ru":"Привет","message_en":"Hello","type":"info","created":"c",
        "button_text_ru":"Открыть","button_url":"https://zanto.example/promo","image_url":"http://cdn/x.png"})");
    const NotificationModel n = NotificationModel::fromJson(base);
    EXPECT_EQ(n.getMessage(QStringLiteral("ru")), QStringLiteral("Привет"));
    // A language without a text gives an empty string; there is no fallback to English or Russian.
    EXPECT_EQ(n.getMessage(QStringLiteral("de")), QString());
    EXPECT_EQ(n.getButtonText(QStringLiteral("en")), QString());
    EXPECT_EQ(n.getButtonText(QStringLiteral("ru")), QStringLiteral("Открыть"));

    EXPECT_EQ(n.buttonLink(), QUrl(QStringLiteral("https://zanto.example/promo")));
    // Links are checked when they are asked for, not during the parse: the record above loaded
    // although its image link is plain http. Callers of the link methods must therefore expect an
    // Exception.
    EXPECT_THROW((void)n.imageLink(), Exception);
    // A missing link is an ordinary case and gives nullopt, as opposed to a link with a refused
    // scheme, which throws.
    EXPECT_EQ(NotificationModel::fromJson(without(base, "button_url")).buttonLink(), std::nullopt);
    EXPECT_THROW((void)NotificationModel::fromJson(with(base, "button_url", "javascript:alert(1)")).buttonLink(), Exception);
    EXPECT_THROW((void)NotificationModel::fromJson(with(base, "button_url", "file:///C:/x.exe")).buttonLink(), Exception);
    // Button links may also use the tg scheme, so the check is not limited to https.
    EXPECT_EQ(NotificationModel::fromJson(with(base, "button_url", "tg://resolve?domain=zanto")).buttonLink(),
              QUrl(QStringLiteral("tg://resolve?domain=zanto")));

    // Picture, buttons and the click flag are not compared.
    const NotificationModel restyled = NotificationModel::fromJson(
        with(with(without(base, "image_url"), "button_text_en", "Go"), "is_click_mandatory", true));
    // Equal records need equal hashes, so a field left out of the comparison must be left out of
    // the hash too.
    EXPECT_EQ(n, restyled);
    EXPECT_EQ(qHash(n, 5), qHash(restyled, 5));
    // The read flag and the end time do count, so a notification that has been read or given
    // another end is seen as changed.
    EXPECT_NE(n, NotificationModel::fromJson(with(base, "is_read", true)));
    EXPECT_NE(n, NotificationModel::fromJson(with(base, "end_time", "2024-05-01T10:00:00Z")));
}

TEST(QuestModels, InfoDefaultsStringFormAndCopy)
{
    // No key of this record is required, so an empty object parses, with no roll time, all flags
    // off and zero days.
    const QuestsInfoModel empty = QuestsInfoModel::fromJson(QJsonObject{});
    EXPECT_FALSE(empty.rollTime.has_value());
    EXPECT_FALSE(empty.isRollAvailable || empty.isFeedbackAvailable || empty.isShareAvailable || empty.isLikeAvailable ||
                 empty.isRateGoogleMaps || empty.isRateYandexMaps || empty.isSubscribedTg);
    EXPECT_EQ(empty.rollSeriesDays, 0);
    // An absent roll time is written as 0. The round trip is therefore not exact: the next parse
    // yields a time of 0 where there was none before.
    EXPECT_EQ(empty.toJsonString(),
              QStringLiteral(R"({"roll_time":0,"roll_available":false,"feedback_available":false,"share_available":false,)"
                             R"("likes_available":false,"google_maps_available":false,"yandex_maps_available":false,)"
                             R"("tg_subscribe_available":false,"roll_days":0})"));
    EXPECT_EQ(QuestsInfoModel::fromJson(QJsonDocument::fromJson(empty.toJsonString().toUtf8()).object()).rollTime, 0);
    EXPECT_FALSE(empty.toString().contains(QLatin1Char('"')));

    const QuestsInfoModel q = QuestsInfoModel::fromJson(
        obj(R"({"roll_time":1700000000,"roll_available":true,"share_available":true,"roll_days":4})"));
    // A field that is passed replaces the old one even when it is 0 or false. Testing the new
    // value for truth instead of for presence would keep the 4 days here.
    const QuestsInfoModel reset = q.copyWith({.rollSeriesDays = 0});
    EXPECT_EQ(reset.rollSeriesDays, 0);
    EXPECT_TRUE(reset.isRollAvailable && reset.isShareAvailable);
    EXPECT_EQ(reset.rollTime, 1700000000);
    // Fields that are not named keep their values, so the day count is still 4 afterwards.
    const QuestsInfoModel spun = q.copyWith({.isRollAvailable = false, .isShareAvailable = false});
    EXPECT_FALSE(spun.isRollAvailable || spun.isShareAvailable);
    EXPECT_EQ(spun.rollSeriesDays, 4);
}

TEST(QuestModels, PrizeAndItems)
{
    // The prize is read even when the status is not a success; the unknown status "error" simply
    // becomes failure.
    const QuestsPrizeModel failed = QuestsPrizeModel::fromJson(
        obj(R"({"status":"error","prize":{"quest_type":"extension","callback":"ext3","description_ru":"Продление 3 дня",
                "description_en":"Extension  3 days "}})"));
    EXPECT_EQ(failed.status, QuestsPrizeStatusType::failure);
    EXPECT_EQ(failed.prize.type, QuestsItemType::extension);
    // The description is split at the first space: "Extension  3 days " gives the type "Extension"
    // and, with the surrounding spaces trimmed, the value "3 days".
    EXPECT_EQ(failed.prize.getLocalizedType(QStringLiteral("en")), QStringLiteral("Extension"));
    EXPECT_EQ(failed.prize.getLocalizedValue(QStringLiteral("en")), QStringLiteral("3 days"));
    EXPECT_EQ(failed.prize.getLocalizedValue(QStringLiteral("de")), QString());
    EXPECT_EQ(failed.prize.picture(), QStringLiteral("assets/images/svg/gift_second.svg"));

    const QuestsItemModel unknown = QuestsItemModel::fromJson(
        obj(R"({"quest_type":"jackpot","callback":"ext3","description_ru":"Ничего","description_en":"Nothing"})"));
    // An unknown quest type becomes nothing, and the pictures follow the type, not the callback.
    EXPECT_EQ(unknown.type, QuestsItemType::nothing);
    EXPECT_EQ(unknown.picture(), QStringLiteral("assets/images/svg/boom.svg"));
    EXPECT_EQ(unknown.shadowPicture(), QStringLiteral("assets/images/svg/boom_shadow.svg"));
    EXPECT_EQ(unknown.getLocalizedType(QStringLiteral("en")), QStringLiteral("Nothing"));
    // A description of one word has no part after a space, so the value is empty.
    EXPECT_EQ(unknown.getLocalizedValue(QStringLiteral("en")), QString());
    EXPECT_EQ(unknown, failed.prize); // same callback
    // The nested item prints under a name that differs from its class name, and the enumerators
    // carry their type name in front.
    EXPECT_EQ(failed.toString(), QStringLiteral("QuestsPrizeModel(status: QuestsPrizeStatusType.failure, prize: "
                                                "QuestItemModel(type: QuestsItemType.extension, callback: ext3))"));
}

TEST(SmallModels, CaptchaUpdateAndDevice)
{
    const CaptchaDataModel dataUrl = CaptchaDataModel::fromJson(
        obj(R"({"captcha_id":"c1","background":"data:image/png;base64,iVBORw==","piece":"AQID","piece_y":42})"));
    // Everything up to the comma of a data URL is dropped before decoding; the bare base64 of the
    // second record below is decoded as it stands.
    EXPECT_EQ(dataUrl.background, QByteArray::fromHex("89504e47"));
    EXPECT_EQ(dataUrl.piece, QByteArray::fromHex("010203"));
    EXPECT_DOUBLE_EQ(dataUrl.pieceY, 42.0);
    EXPECT_EQ(dataUrl.toString(), QStringLiteral("CaptchaDataModel: id: c1, yPosition: 42.0"));
    const CaptchaDataModel bare = CaptchaDataModel::fromJson(obj(R"({"captcha_id":"c1","background":"AAEC","piece":"AQID"})"));
    // The vertical position is optional and defaults to 0.
    EXPECT_DOUBLE_EQ(bare.pieceY, 0.0);
    // The two records differ in background and position yet compare equal, so neither takes part
    // in equality or in the hash.
    EXPECT_EQ(bare, dataUrl);
    EXPECT_EQ(qHash(bare, 2), qHash(dataUrl, 2));

    const UpdateAppInfo update = UpdateAppInfo::fromJson(obj(R"({"latest_version":"2.0.0","link":"http://u/x.exe","comment":""})"));
    // As with notification links, the parse accepts a plain http address and the check comes only
    // when the link is asked for.
    EXPECT_THROW((void)update.downloadLink(), Exception);
    const UpdateAppInfo https{QStringLiteral("2"), QStringLiteral("https://u.example/x.exe")};
    EXPECT_EQ(https.downloadLink(), QUrl(QStringLiteral("https://u.example/x.exe")));

    // The address is kept as text whatever JSON type it has. A missing key and a null both give
    // the word "null", so the field alone cannot tell them from a device that sent that very text.
    const struct {
        const char* json;
        const char* mac;
    } devices[] = {
        {R"({"device_name":"PC"})", "null"},
        {R"({"device_name":"PC","mac":null})", "null"},
        {R"({"device_name":"PC","mac":"a_b"})", "a_b"},
        {R"({"device_name":"PC","mac":1234})", "1234"},
        {R"({"device_name":"PC","mac":true})", "true"},
    };
    for (const auto& d : devices) {
        SCOPED_TRACE(d.json);
        EXPECT_EQ(DeviceModel::fromJson(obj(d.json)).mac, QLatin1String(d.mac));
    }
}
