/*
 * Checks how ApiConstant reads its JSON configuration: initSecrets() refuses text that is not a
 * JSON object but accepts wrong members, which fail only when the static that needs them is read.
 * The tests edit a complete test document, load it and then read the statics. That state belongs
 * to the process, so a reset separates the tests, and the rows of the table of typed reads as
 * well.
 */
#include "core/utils/constant/api_constant.h"
#include "foundation/core/app_error.h"

#include "test_build_config.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <functional>

namespace {

QJsonObject testDocument() { return QJsonDocument::fromJson(testBuildConfig()).object(); }

struct ApiConstantTest : ::testing::Test {
    void TearDown() override { ApiConstant::resetForTests(); }
};

// One edit of the complete document and the read it should break or leave alone; edit runs before
// initSecrets(), read after it.
struct Row {
    const char* name;
    std::function<void(QJsonObject&)> edit;
    std::function<void()> read; // the static whose first use is checked
    bool fails;
};

} // namespace

TEST_F(ApiConstantTest, TypedReadsFailOnlyAtTheFirstUseOfTheBrokenStatic)
{
    const Row rows[] = {
        {"complete document", [](QJsonObject&) {}, [] { EXPECT_EQ(ApiConstant::telegramFeedbackChatId(), -1000000000000LL); }, false},
        {"chat id as text", [](QJsonObject& d) { d[QStringLiteral("TELEGRAM_FEEDBACK_CHAT_ID")] = QStringLiteral("-1000000000000"); },
         [] { ApiConstant::telegramFeedbackChatId(); }, true},
        {"chat id with a fraction", [](QJsonObject& d) { d[QStringLiteral("TELEGRAM_FEEDBACK_CHAT_ID")] = -10.5; },
         [] { ApiConstant::telegramFeedbackChatId(); }, true},
        {"missing DSN", [](QJsonObject& d) { d.remove(QStringLiteral("GLITCH_DSN_DESKTOP")); }, [] { ApiConstant::glitchDsnDesktop(); }, true},
        {"mirror as a number", [](QJsonObject& d) { d[QStringLiteral("API_GRUMEL_URL")] = 5; }, [] { ApiConstant::defaultDomains(); }, true},
        {"key as null", [](QJsonObject& d) { d[QStringLiteral("KEY_SECRET_FOR_ID")] = QJsonValue::Null; }, [] { ApiConstant::secretKey(); }, true},
        {"unread member removed", [](QJsonObject& d) { d.remove(QStringLiteral("APP_STORE")); d.remove(QStringLiteral("API_BASE_URL")); },
         [] { EXPECT_EQ(ApiConstant::defaultDomains().size(), 11); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The first row reads the chat id with success; without a reset that value could still
        // answer the next row, where the id is text and the read has to throw.
        ApiConstant::resetForTests();
        QJsonObject doc = testDocument();
        row.edit(doc);
        // An assertion, because the reads below mean nothing when the document itself was refused.
        ASSERT_NO_THROW(ApiConstant::initSecrets(QJsonDocument(doc).toJson()));
        // Other statics are unaffected by the broken one.
        EXPECT_EQ(ApiConstant::email(), QStringLiteral("mailto:support@zanto.example"));
        if (row.fails) {
            EXPECT_THROW(row.read(), TypeError);
            EXPECT_THROW(row.read(), TypeError); // a failed read is not cached as a value
        } else {
            EXPECT_NO_THROW(row.read());
        }
    }
}

TEST_F(ApiConstantTest, MirrorsComeInTheirRaceOrder)
{
    QJsonObject doc = testDocument();
    const QStringList names{QStringLiteral("GRUMEL"), QStringLiteral("DORVASK"), QStringLiteral("PALUDIN"), QStringLiteral("VIRASKOT"),
                            QStringLiteral("BELTRUNE"), QStringLiteral("CANDREL"), QStringLiteral("TAMBRIX"), QStringLiteral("LOXTEDA"),
                            QStringLiteral("QUESSOR"), QStringLiteral("QUORVAN"), QStringLiteral("TESSMIR")};
    QStringList expected;
    for (const QString& name : names) {
        // Each mirror gets an origin of its own, so one swapped pair already breaks the
        // comparison: GRUMEL fills API_GRUMEL_URL with a host made from its name in lower case.
        const QString origin = QStringLiteral("https://%1.test").arg(name.toLower());
        doc[QStringLiteral("API_%1_URL").arg(name)] = origin;
        expected << origin;
    }
    ApiConstant::initSecrets(QJsonDocument(doc).toJson());
    EXPECT_EQ(ApiConstant::defaultDomains(), expected);
}

TEST_F(ApiConstantTest, ADocumentThatIsNotAMapStopsStartUp)
{
    // Three ways to be no map: valid JSON of another type, an object cut off after its first key,
    // and no text at all.
    for (const QByteArray& text : {QByteArray("[1, 2]"), QByteArray("{\"API_DEV_URL\": "), QByteArray("")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_THROW(ApiConstant::initSecrets(text), TypeError);
    }
}

TEST_F(ApiConstantTest, EmbeddedDocumentDecodesAndShipsNoUnreadCredentials)
{
    ApiConstant::initSecrets();
    EXPECT_FALSE(ApiConstant::secrets().contains(QStringLiteral("TELEGRAM_BOT_TOKEN")));
    EXPECT_FALSE(ApiConstant::secrets().contains(QStringLiteral("APPS_FLYER_DEV_ID")));
    EXPECT_EQ(ApiConstant::defaultDomains().size(), 11);
}

TEST_F(ApiConstantTest, BaseApiUrlFailsBeforeTheSelectorHasChosenADomain)
{
    EXPECT_THROW(ApiConstant::baseApiUrl(), AppError);
    ApiConstant::setBaseApiUrl(QStringLiteral("https://grumel.zanto.example"));
    EXPECT_EQ(ApiConstant::baseApiUrl(), QStringLiteral("https://grumel.zanto.example"));
    // The reset also forgets the chosen domain, so the getter throws again instead of returning
    // the old one.
    ApiConstant::resetForTests();
    EXPECT_THROW(ApiConstant::baseApiUrl(), AppError);
}
