/*
 * Offers a made-up update and serves its installer from a second server, which the caller owns:
 * dropping the returned pointer destroys that server while backend still hands out its link.
 */
#include "standin_update.h"

#include <QJsonDocument>
#include <QJsonObject>

std::unique_ptr<FakeBackend> installStandinUpdate(FakeBackend& backend, quint16 installerPort)
{
    auto installers = std::make_unique<FakeBackend>(FakeBackendOptions{.tls = FakeTls::trusted, .port = installerPort});
    FakeAnswer installer;
    installer.contentType = "application/octet-stream";
    // The 45-byte line repeated 256 times makes a body of 11520 bytes.
    installer.body = QByteArray("MZ stand-in installer: not signed, never run\n").repeated(256);
    installers->on(QStringLiteral("GET"), QStringLiteral("/zantovpn_update_installer.exe"), installer);
    // The link takes its origin from the server already made.
    const QJsonObject answer{{"latest_version", "99.0.0"},
                             {"link", installers->origin() + QStringLiteral("/zantovpn_update_installer.exe")},
                             {"comment", "Stand-in update"}};
    backend.on(QStringLiteral("GET"), QStringLiteral("/app/check-updates"), FakeAnswer::json(QJsonDocument(answer).toJson()));
    return installers;
}
