#pragma once
// The build configuration: one JSON document compiled into the client, decoded once at start by
// initSecrets(). Each static below is read from it on first use and kept; a missing key or a
// value of another form throws TypeError at that first use, never at start.
//
// baseApiUrl is the API domain in use: written only by the API-domain selector, and reading it
// before the selector has chosen one throws. webUrl is the website link screens show.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

class ApiConstant {
public:
    ApiConstant() = delete;

    // Decodes the embedded document (or, for tests, the given one).
    static void initSecrets();
    static void initSecrets(const QByteArray& document);
    static const QJsonObject& secrets();

    static QString blockedDomain();
    static QString quorvanDomain();
    static QString paludinDomain();
    static QString viraskotDomain();
    static QString beltruneDomain();
    static QString tessmirDomain();
    static QString candrelDomain();
    static QString tambrixDomain();
    static QString loxtedaDomain();
    static QString grumelDomain();
    static QString dorvaskDomain();
    static QString quessorDomain();
    static QString devDomain();
    static QString domainGoogleSheetId();
    static QString googlePlay();
    static QString email();
    static QString telegram();
    static QString telegramSupport();
    static QString telegramChannel();
    static qint64 telegramFeedbackChatId();
    static QString downloadAppLink();
    // The attribution-link service in front of the device-linking QR link.
    static QString deviceLinkBase();
    static QString googleMapsUrl();
    static QString yandexMapsUrl();
    static QString licenseAgreement();
    static QString privacyPolicy();
    static QString tos();
    static QString secretKey();
    static QString chatAndDocLink();
    static QString chatwootInboxId();
    static QString glitchDsnDesktop();

    // The eleven API mirrors in race order; the last is the domain of last resort.
    static QStringList defaultDomains();

    static QString baseApiUrl();
    static void setBaseApiUrl(const QString& domain);
    static bool hasBaseApiUrl();

    // The website link shown to users: the mirror set last, the download link until one is set
    // (empty while the build configuration is not read).
    static QString webUrl();
    static void setWebUrl(const QString& url);

    // Forgets the document and both run-time values (tests only).
    static void resetForTests();

    // Typed reads of the document, cached on first use.
    static QString str(const QString& key);
    static qint64 integer(const QString& key);

private:
    static std::optional<QString> baseApiUrl_;
    static QString webUrl_;
};
