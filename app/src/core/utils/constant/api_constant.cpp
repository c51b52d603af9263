/*
 * Reads the build configuration, a JSON object, and hands out its values by key. initSecrets()
 * must run first: it parses the text and keeps the object, from which str() and integer() fetch,
 * check and cache single values for the named accessors. A missing key or a wrong type shows as a
 * TypeError when that value is read, not at start. The base API address and the web address are
 * separate, set while the program runs.
 */
#include "core/utils/constant/api_constant.h"

#include "core/utils/constant/build_config_data.h"
#include "foundation/core/app_error.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>
#include <QVariant>

// An optional, so that "not set yet" differs from an empty text: after setBaseApiUrl() with an
// empty text hasBaseApiUrl() is true.
std::optional<QString> ApiConstant::baseApiUrl_;
QString ApiConstant::webUrl_;

namespace {
QJsonObject document;
// Needed beside the document because "{}" is a valid configuration: an empty object does not tell
// whether one was read.
bool decoded = false;
QHash<QString, QVariant> cache;
} // namespace

void ApiConstant::initSecrets() { initSecrets(QByteArray(kEmbeddedBuildConfig)); }

// Both checks come before any state changes, so a text that is refused leaves the earlier document
// and its cached values in use.
void ApiConstant::initSecrets(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        throw TypeError(QStringLiteral("build configuration: ") + error.errorString());
    // A text such as "[1]" is valid JSON and passes the first check, but has no keys to look up.
    if (!doc.isObject())
        throw TypeError(QStringLiteral("build configuration is not a map of text keys"));
    document = doc.object();
    decoded = true;
    // The cached values came from the previous document and would hide the new ones.
    cache.clear();
}

const QJsonObject& ApiConstant::secrets()
{
    if (!decoded)
        throw Exception(QStringLiteral("build configuration read before initSecrets"));
    return document;
}

QString ApiConstant::str(const QString& key)
{
    // A cached value is returned without going through secrets(); this holds because the cache is
    // emptied whenever the document is replaced or reset.
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return it->toString();
    const QJsonValue v = secrets().value(key);
    // A key that is absent gives an undefined value, while one set to null or a number is present
    // but no text; the two messages tell these cases apart. The throw comes before the insert, so
    // a failed read is not cached and fails again next time.
    if (!v.isString())
        throw TypeError(v.isUndefined() ? QStringLiteral("build configuration has no %1").arg(key)
                                        : QStringLiteral("build configuration value %1 is not a text").arg(key));
    cache.insert(key, v.toString());
    return v.toString();
}

qint64 ApiConstant::integer(const QString& key)
{
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return it->toLongLong();
    const QJsonValue v = secrets().value(key);
    const double d = v.toDouble();
    if (!v.isDouble() || d != double(qint64(d)))
        throw TypeError(v.isUndefined() ? QStringLiteral("build configuration has no %1").arg(key)
                                        : QStringLiteral("build configuration value %1 is not an integer").arg(key));
    cache.insert(key, qint64(d));
    return qint64(d);
}

QString ApiConstant::blockedDomain() { return str(QStringLiteral("API_BLOCKED_URL")); }
QString ApiConstant::quorvanDomain() { return str(QStringLiteral("API_QUORVAN_URL")); }
QString ApiConstant::paludinDomain() { return str(QStringLiteral("API_PALUDIN_URL")); }
QString ApiConstant::viraskotDomain() { return str(QStringLiteral("API_VIRASKOT_URL")); }
QString ApiConstant::beltruneDomain() { return str(QStringLiteral("API_BELTRUNE_URL")); }
QString ApiConstant::tessmirDomain() { return str(QStringLiteral("API_TESSMIR_URL")); }
QString ApiConstant::candrelDomain() { return str(QStringLiteral("API_CANDREL_URL")); }
QString ApiConstant::tambrixDomain() { return str(QStringLiteral("API_TAMBRIX_URL")); }
QString ApiConstant::loxtedaDomain() { return str(QStringLiteral("API_LOXTEDA_URL")); }
QString ApiConstant::grumelDomain() { return str(QStringLiteral("API_GRUMEL_URL")); }
QString ApiConstant::dorvaskDomain() { return str(QStringLiteral("API_DORVASK_URL")); }
QString ApiConstant::quessorDomain() { return str(QStringLiteral("API_QUESSOR_URL")); }
QString ApiConstant::devDomain() { return str(QStringLiteral("API_DEV_URL")); }
QString ApiConstant::domainGoogleSheetId() { return str(QStringLiteral("DOMAIN_GOOGLE_SHEET_ID")); }
QString ApiConstant::googlePlay() { return str(QStringLiteral("GOOGLE_PLAY")); }
QString ApiConstant::email() { return str(QStringLiteral("EMAIL")); }
QString ApiConstant::telegram() { return str(QStringLiteral("TELEGRAM")); }
QString ApiConstant::telegramSupport() { return str(QStringLiteral("TELEGRAM_SUPPORT")); }
QString ApiConstant::telegramChannel() { return str(QStringLiteral("TELEGRAM_CHANNEL")); }
// Read as a number: a quoted value in the configuration is refused with a TypeError.
qint64 ApiConstant::telegramFeedbackChatId() { return integer(QStringLiteral("TELEGRAM_FEEDBACK_CHAT_ID")); }
QString ApiConstant::downloadAppLink() { return str(QStringLiteral("DOWNLOAD_APP_LINK")); }
QString ApiConstant::deviceLinkBase() { return str(QStringLiteral("DEVICE_LINK_BASE_URL")); }
QString ApiConstant::googleMapsUrl() { return str(QStringLiteral("GOOGLE_MAPS_URL")); }
QString ApiConstant::yandexMapsUrl() { return str(QStringLiteral("YANDEX_MAPS_URL")); }
QString ApiConstant::licenseAgreement() { return str(QStringLiteral("LICENSE_AGREEMENT_URL")); }
QString ApiConstant::privacyPolicy() { return str(QStringLiteral("PRIVACY_POLICY_URL")); }
QString ApiConstant::tos() { return str(QStringLiteral("TOS_URL")); }
QString ApiConstant::secretKey() { return str(QStringLiteral("KEY_SECRET_FOR_ID")); }
QString ApiConstant::chatAndDocLink() { return str(QStringLiteral("CHAT_AND_DOC_LINK")); }
QString ApiConstant::chatwootInboxId() { return str(QStringLiteral("CHATWOOT_INBOX_ID")); }
QString ApiConstant::glitchDsnDesktop() { return str(QStringLiteral("GLITCH_DSN_DESKTOP")); }

QStringList ApiConstant::defaultDomains()
{
    // Leaves out blockedDomain() and devDomain(). All the keys are read to build the list, so one
    // that is missing or not a text makes the whole call throw.
    return {grumelDomain(), dorvaskDomain(), paludinDomain(), viraskotDomain(), beltruneDomain(), candrelDomain(),
            tambrixDomain(), loxtedaDomain(), quessorDomain(), quorvanDomain(), tessmirDomain()};
}

QString ApiConstant::baseApiUrl()
{
    // Throws rather than returning an empty address; hasBaseApiUrl() lets a caller ask first.
    if (!baseApiUrl_)
        throw Exception(QStringLiteral("baseApiUrl has not been initialized"));
    return *baseApiUrl_;
}

void ApiConstant::setBaseApiUrl(const QString& domain) { baseApiUrl_ = domain; }
bool ApiConstant::hasBaseApiUrl() { return baseApiUrl_.has_value(); }

QString ApiConstant::webUrl()
{
    // An empty text stands for "not set", so setWebUrl() with an empty text brings back the
    // download link as the fallback.
    if (!webUrl_.isEmpty())
        return webUrl_;
    // Unlike baseApiUrl(), this answers with an empty text when the fallback cannot be read, so it
    // can be called before initSecrets().
    try {
        return downloadAppLink();
    } catch (const std::exception&) {
        return {}; // the build configuration is not read yet
    }
}
void ApiConstant::setWebUrl(const QString& url) { webUrl_ = url; }

void ApiConstant::resetForTests()
{
    // Brings back the state before initSecrets(): the accessors throw again until a configuration
    // is read. The cache has to go too, or keys read earlier would still answer.
    document = {};
    decoded = false;
    cache.clear();
    baseApiUrl_.reset();
    webUrl_.clear();
}
