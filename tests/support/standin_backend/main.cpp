// The stand-in backend: the fake backend of the tests as a small program serving a demo data
// set on loopback, so the client can run on a machine that reaches no real backend.
//
//   standin_backend [--port N] [--data FILE] [--profile premium|free|expired|white-list|device-limit]
//
// --port 0 takes a free port. --profile picks the account the data serves (premium when not
// given; the data's "profiles"). The update's installer is served over https on the next port
// (standin_update.h), the demo payment pages on the one after it (standin_payments.h). The first
// line on standard output is "stand-in backend listening on http://127.0.0.1:<port>", the second
// "stand-in payment pages on https://127.0.0.1:<port>"; then one line per request: its method and
// target (path and query), and its body when that is short (up to 200 bytes). Without --data the
// built-in demo data set is served. On Linux it ends when the process that started it ends.
// A port in use is waited for (up to kPortWaitMs, the line "standin_backend: 127.0.0.1:<port> is
// in use; waiting for it to come free" says so) before it gives up.

#include "fake_backend.h"
#include "standin_account.h"
#include "standin_engagement.h"
#include "standin_speedtest.h"
#include "standin_help_desk.h"
#include "standin_payments.h"
#include "standin_promotions.h"
#include "standin_quests.h"
#include "standin_routes.h"
#include "standin_routing.h"
#include "standin_update.h"
#include "standin_sign_in.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QThread>

#include <cstdio>

#ifdef __linux__
#include <csignal>
#include <sys/prctl.h>
#endif

namespace {
constexpr int kPortWaitMs = 5000;

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// A fixed port may still be held for a moment by the stand-in of a run that is ending: each of
// its servers is given until the deadline to find its port free.
bool listensBy(FakeBackend& server, const QDeadlineTimer& deadline)
{
    bool said = false;
    while (!server.listen()) {
        if (deadline.hasExpired())
            return false;
        if (!said)
            say(QStringLiteral("standin_backend: 127.0.0.1:%1 is in use; waiting for it to come free").arg(server.port()));
        said = true;
        QThread::msleep(100);
    }
    return true;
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
    parser.addOption({QStringLiteral("profile"), QStringLiteral("Account profile: premium, free, expired, white-list or device-limit."),
                      QStringLiteral("name"), QStringLiteral("premium")});
    parser.addOption({QStringLiteral("uploads"), QStringLiteral("Folder that keeps the files uploaded to the help desk."),
                      QStringLiteral("folder")});
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(QStringLiteral("port")).toUInt(&portOk);
    if (!portOk || port > 65533) {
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

    const QDeadlineTimer portsFreeBy(kPortWaitMs);
    FakeBackend backend({.tls = FakeTls::none, .port = quint16(port)});
    if (!listensBy(backend, portsFreeBy)) {
        say(QStringLiteral("standin_backend: cannot listen on 127.0.0.1:%1 (is another one running?)").arg(port));
        return 1;
    }
    StandinSignIn signIn;
    StandinAccount account;
    StandinQuests quests;
    StandinPromotions promotions;
    try {
        const QJsonObject data = standinProfile(doc.object(), parser.value(QStringLiteral("profile")));
        loadStandinRoutes(backend, data);
        account.install(backend, data);
        addStandinHelpDesk(backend, parser.value(QStringLiteral("uploads")));
        addStandinNotifications(backend, doc.object());
        addStandinFaq(backend, doc.object());
        addStandinSpeedtestFiles(backend);
        addStandinRouting(backend);
        signIn.install(backend, data);
        quests.install(backend);
        promotions.install(backend, doc.object());
    } catch (const std::exception& e) {
        say(QStringLiteral("standin_backend: ") + QString::fromUtf8(e.what()));
        return 2;
    }
    // The update's installer server: the next port (any free one with --port 0).
    const std::unique_ptr<FakeBackend> installers = installStandinUpdate(backend, port == 0 ? 0 : quint16(port + 1));
    listensBy(*installers, portsFreeBy);
    // The payment pages: the port after the installer's (any free one with --port 0).
    FakeBackend paymentPages({.tls = FakeTls::trusted, .port = port == 0 ? quint16(0) : quint16(port + 2)});
    if (!listensBy(paymentPages, portsFreeBy)) {
        say(QStringLiteral("standin_backend: cannot listen on 127.0.0.1:%1 for the payment pages").arg(port + 2));
        return 1;
    }
    StandinPayments payments(backend, paymentPages, [&account](const QString& product) { account.purchase(product); });
    for (FakeBackend* server : {&backend, &paymentPages})
        QObject::connect(server, &FakeBackend::requestReceived,
                         [](const FakeRequest& r) {
                             const bool shortBody = !r.body.isEmpty() && r.body.size() <= 200;
                             say(r.method + QLatin1Char(' ') + r.target +
                                 (shortBody ? QLatin1Char(' ') + QString::fromUtf8(r.body) : QString()));
                         });
    say(QStringLiteral("stand-in backend listening on ") + backend.origin());
    say(QStringLiteral("stand-in payment pages on ") + paymentPages.origin());
    return app.exec();
}
