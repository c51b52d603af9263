/*
 * Checks how deeply a JSON value may be nested before the models refuse to turn it into text. A
 * helper builds device answers with nested lists or maps under one key, Qt decodes them, and the
 * model must then either give the exact text or throw TypeError. A chat answer with a nested id is
 * held to the same refusal.
 */
#include "data/models/chat_message_model.h"
#include "data/models/device_model.h"
#include "data/models/json_reader.h"
#include "foundation/core/app_error.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// A device answer whose "mac" is lists or maps nested `levels` deep.
QByteArray deviceWithMac(int levels, bool lists)
{
    // With two levels of maps the value becomes {"a":{"a":1}}; with two levels of lists it becomes
    // [[1]].
    const QByteArray open = lists ? "[" : "{\"a\":";
    const QByteArray close = lists ? "]" : "}";
    return "{\"device_name\":\"pc\",\"mac\":" + open.repeated(levels) + "1" + close.repeated(levels) + "}";
}

TEST(ModelNestingTest, AValueNestedDeeperThanTheLimitHasNoTextForm)
{
    // The rows below sit on both sides of this limit, at 64 and 65, so a changed limit stops the
    // test here first.
    ASSERT_EQ(json::kMaxTextFormDepth, 64);
    // 1,024 is the deepest document Qt's decoder takes; 1,025 it refuses itself.
    const std::vector<std::pair<int, bool>> rows{{63, true}, {64, true}, {65, false}, {1'023, false}};
    for (const bool lists : {true, false}) {
        for (const auto& [levels, accepted] : rows) {
            SCOPED_TRACE(testing::Message() << levels << (lists ? " levels of lists" : " levels of maps"));
            const QJsonDocument doc = QJsonDocument::fromJson(deviceWithMac(levels, lists));
            // This separates a refusal by the decoder from one by the model. The enclosing object
            // adds one level, so 1,023 levels of "mac" make a document 1,024 deep, which still
            // decodes.
            ASSERT_TRUE(doc.isObject());
            if (accepted) {
                // In the text form keys lose their quotes and a space follows the colon, so two
                // levels of maps read {a: {a: 1}}.
                const QString open = lists ? QStringLiteral("[") : QStringLiteral("{a: ");
                const QString close = lists ? QStringLiteral("]") : QStringLiteral("}");
                EXPECT_EQ(DeviceModel::fromJson(doc.object()).mac, open.repeated(levels) + QStringLiteral("1") + close.repeated(levels));
            } else {
                EXPECT_THROW(DeviceModel::fromJson(doc.object()), TypeError);
            }
        }
    }
    // The list is decoded as a document of its own, with no object around it, so all 1,024 levels
    // can be lists. It is put under "id" only afterwards.
    QJsonObject chat{{QStringLiteral("id"), QJsonDocument::fromJson(QByteArray(1'024, '[') + QByteArray(1'024, ']')).array()}};
    EXPECT_THROW(ChatResponseModel::fromJson(chat), TypeError);
}

} // namespace
