// The stand-in backend: the fake backend of the tests as a small program serving a demo data
// set on loopback, so the client can run on a machine that reaches no real backend.
//
//   standin_backend [--port N] [--data FILE]
//
// --port 0 takes a free port. The update's installer is served over https on the next port
// (standin_update.h). The first line on standard output is
// "stand-in backend listening on http://127.0.0.1:<port>"; then one line per request (method
// and path only). Without --data the built-in demo data set is served. On Linux it ends when the
// process that started it ends.

#include "fake_backend.h"
#include "standin_help_desk.h"
#include "standin_routes.h"
#include "standin_routing.h"
#include "standin_update.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cstdio>

#ifdef __linux__
#include <csignal>
#include <sys/prctl.h>
#endif

namespace {
void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
#ifdef __linux__
    // Ends with the script that started it, even when that one is killed outright.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("standin_backend"));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("Loopback port (0: any free port)."), QStringLiteral("port"), QStringLiteral("47811")});
    parser.addOption({QStringLiteral("data"), QStringLiteral("Data document to serve."), QStringLiteral("file"), QStringLiteral(":/standin/demo_data.json")});
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(QStringLiteral("port")).toUInt(&portOk);
    if (!portOk || port > 65535) {
        say(QStringLiteral("standin_backend: bad --port"));
        return 2;
    }

    QFile file(parser.value(QStringLiteral("data")));
    if (!file.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("standin_backend: cannot read ") + file.fileName());
        return 2;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isObject()) {
        say(QStringLiteral("standin_backend: ") + file.fileName() + QStringLiteral(" is not a JSON object: ") + error.errorString());
        return 2;
    }

    FakeBackend backend({.tls = FakeTls::none, .port = quint16(port)});
    if (!backend.isListening()) {
        say(QStringLiteral("standin_backend: cannot listen on 127.0.0.1:%1 (is another one running?)").arg(port));
        return 1;
    }
    try {
        loadStandinRoutes(backend, doc.object());
        addStandinHelpDesk(backend);
        addStandinRouting(backend);
    } catch (const std::exception& e) {
        say(QStringLiteral("standin_backend: ") + QString::fromUtf8(e.what()));
        return 2;
    }
    // The update's installer server: the next port (any free one with --port 0).
    const std::unique_ptr<FakeBackend> installers = installStandinUpdate(backend, port == 0 ? 0 : quint16(port + 1));
    QObject::connect(&backend, &FakeBackend::requestReceived,
                     [](const FakeRequest& r) { say(r.method + QLatin1Char(' ') + r.path); });
    say(QStringLiteral("stand-in backend listening on ") + backend.origin());
    return app.exec();
}
