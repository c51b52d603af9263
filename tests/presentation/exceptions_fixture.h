#pragma once
// The split-tunnelling holder on the fake backend (user "dev": one direct domain, one direct
// service, a catalogue of three), the real application tables and the inspector channel
// answered by a scripted handler (three running processes, a scripted file pick). Applications
// carry small real PNG pictures (fixture_icons.h); iconServer serves the same kind of picture for
// each service over https (the test certificate is trusted), as "/icons/<service>.png".

#include "presentation/bloc/exceptions/exceptions_cubit.h"

#include "data/repositories/exceptions_repository.h"
#include "engine/engine.h"
#include "foundation/router/navigator.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "windows_app_inspector/windows_app_inspector.h"

#include "fixture_icons.h"
#include "repository_fixture.h"

#include <QVariantMap>

inline QVariantMap process(const QString& exe, const QString& name)
{
    return QVariantMap{{"exe", exe}, {"name", name}, {"icon", QString::fromLatin1(fixtureIconPng(name).toBase64())}};
}

inline AppExceptionModel app(const QString& exe, const QString& name, ExceptionOutboundType kind = ExceptionOutboundType::direct)
{
    return AppExceptionModel(name, exe, kind, fixtureIconPng(name));
}

// A router on "/exceptions" alone, attached to key, for the screen's popups to open on.
inline std::unique_ptr<Router> exceptionsRouter(NavigatorKey& key)
{
    RouterConfig config;
    config.initialLocation = "/exceptions";
    config.routes.push_back(PageRoute{"/exceptions", [](const RouteState&) { return new QWidget; }});
    return std::make_unique<Router>(std::move(config), &key);
}

template <typename T>
QStringList names(const QList<T>& items)
{
    QStringList out;
    for (const T& item : items)
        out << item.name();
    return out;
}

struct ExceptionsFixture : RepositoryFixture {
    FakeBackend iconServer{{.tls = FakeTls::trusted}};
    std::shared_ptr<AppExceptionsDatabase> appsDb = table<AppExceptionsDatabase>(&AppExceptionsDatabase::createAppExceptionsTable);
    BinaryMessenger messenger;
    std::shared_ptr<WindowsAppInspector> inspector = std::make_shared<WindowsAppInspector>(&messenger);
    std::shared_ptr<ExceptionsRepository> repository;
    std::shared_ptr<ExceptionsCubit> cubit;
    QVariant picked;                 // the inspector's answer to the file picker
    std::optional<QString> pickFail; // the picker fails with this text
    int picks = 0;                   // how often the picker was asked

    void SetUp() override
    {
        RepositoryFixture::SetUp();
        runTask(deviceInfo->saveDeviceId("dev"));
        iconServer.on("GET", "/icons/*", [](const FakeRequest& r) {
            return FakeAnswer{200, "image/png", fixtureIconPng(r.path.section(QLatin1Char('/'), -1))};
        });
        backend.on("GET", "/app/routing/available-services",
                   FakeAnswer::json(QStringLiteral(R"([{"service":"YouTube","domain":["youtube.com"],"icon":"%1/icons/youtube.png"},)"
                                                   R"({"service":"Netflix","icon":"%1/icons/netflix.png"},{"service":"Spotify","icon":"%1/icons/spotify.png"}])")
                                        .arg(iconServer.origin())
                                        .toUtf8()));
        backend.on("GET", "/app/routing/services/dev/direct", FakeAnswer::json(R"([{"service":"youtube","id":3}])"));
        backend.on("GET", "/app/routing/services/dev/proxy", FakeAnswer::json("[]"));
        backend.on("GET", "/app/routing/domains/dev/direct", FakeAnswer::json(R"([{"domain":"a.com","id":1,"outbound":"direct"}])"));
        backend.on("GET", "/app/routing/domains/dev/proxy", FakeAnswer::json("[]"));
        MethodChannel(messenger, WindowsAppInspector::kChannel).setMethodCallHandler([this](QString method, QVariant) -> QCoro::Task<QVariant> {
            if (method == QStringLiteral("getRunningProcesses"))
                co_return QVariantList{process("zed.exe", "Zed"), process("firefox.exe", "Firefox"), process("chrome.exe", "chrome")};
            ++picks;
            if (pickFail)
                throw PlatformError(QStringLiteral("picker"), *pickFail);
            co_return QVariant(picked); // a copy: co_return of a member moves from it
        });
        repository = std::make_shared<ExceptionsRepository>(std::make_shared<AppApi>(client, dio, std::make_shared<DownloadClient>(), httpClientFactory(HttpClientRole::speedtest)), deviceInfo, appsDb, logs.log, inspector);
        cubit = makeCubit<ExceptionsCubit>(logs.log, repository, inspector);
    }
};
