/*
 * Keeps each user's routing rules, domains and services apart, in lists that the client can read,
 * extend, trim and clear. The routes share one Routing object. Reads and additions reach a list
 * through list(), which fills it with demo entries on first contact, so even a GET can change the
 * state; removal and clearing work on the maps directly. Entry ids come from one counter, so a
 * rule can be deleted by user and id without naming its kind.
 */
#include "standin_routing.h"

#include "fake_backend.h"
#include "standin_routes.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <memory>

namespace {

// A value that is neither an array nor an object comes out as {}.
QByteArray text(const QJsonValue& v)
{
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}
// In /app/routing/domains/u1/direct index 3 is the user and 4 the kind; when one rule is deleted,
// 4 is the entry's id.
QStringList segments(const FakeRequest& r) { return r.path.split(QLatin1Char('/'), Qt::SkipEmptyParts); }
// The duplicate's message is one the client knows by its English text, so it comes untranslated.
FakeAnswer refused(const QString& detail) { return FakeAnswer::json(text(QJsonObject{{"detail", detail}}), 400); }

struct Entry {
    int id;
    QString name;
};

struct Routing {
    // Starts above the catalogue's ids, which the available-services route numbers from 1 to 8.
    int nextId = 100;
    QStringList catalogue{"YouTube", "Telegram", "WhatsApp", "Instagram", "Netflix", "Spotify", "Discord", "ChatGPT"};
    // "<user>/<kind>" -> entries; a user seen for the first time gets the demo lists.
    QHash<QString, QList<Entry>> domains;
    QHash<QString, QList<Entry>> services;

    // Returns the stored list, not a copy, so that callers can append to it. The reference is for
    // immediate use: a later insertion into the same hash may move its values.
    QList<Entry>& list(QHash<QString, QList<Entry>>& lists, const QString& user, const QString& kind, bool isDomain)
    {
        const QString key = user + '/' + kind;
        // The test is for the key, not for entries, so a list that was emptied stays empty instead
        // of getting the demo entries again.
        if (!lists.contains(key)) {
            QList<Entry> demo;
            if (isDomain && kind == QLatin1String("direct"))
                demo = {{nextId++, "bank.example"}, {nextId++, "gosuslugi.ru"}, {nextId++, "maps.example"}};
            else if (isDomain)
                demo = {{nextId++, "openai.com"}};
            else if (kind == QLatin1String("direct"))
                demo = {{nextId++, "Telegram"}};
            lists.insert(key, demo);
        }
        return lists[key];
    }

    QJsonArray domainsJson(const QList<Entry>& entries, const QString& kind) const
    {
        QJsonArray out;
        for (const Entry& e : entries)
            out << QJsonObject{{"id", e.id}, {"domain", e.name}, {"outbound", kind}};
        return out;
    }
    QJsonArray servicesJson(const QList<Entry>& entries, const QString& kind) const
    {
        QJsonArray out;
        for (const Entry& e : entries)
            out << QJsonObject{{"id", e.id}, {"service", e.name}, {"domain", QJsonArray{e.name.toLower() + ".example"}}, {"outbound", kind}};
        return out;
    }

    FakeAnswer addDomain(const FakeRequest& r)
    {
        // Needs lower-case labels and a last one of two or more letters: example.com passes, while
        // Example.com and localhost do not.
        static const QRegularExpression domainForm(QStringLiteral("^([a-z0-9-]+\\.)+[a-z]{2,}$"));
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        const QString domain = body.value("domain").toString();
        const QString kind = body.value("outbound").toString();
        if (!domainForm.match(domain).hasMatch())
            return standinError(400, QStringLiteral("This is not a domain name. Enter one such as example.com."),
                                QStringLiteral("Это не доменное имя. Введите его в виде example.com."));
        const QString user = segments(r).value(3);
        // Both kinds are searched, so a domain already listed as direct cannot be added as proxy.
        // The search also creates the demo lists: on a fresh object they take ids 100 to 103, and
        // the added domain gets 104.
        for (const QString& k : {QStringLiteral("direct"), QStringLiteral("proxy")})
            for (const Entry& e : list(domains, user, k, true))
                if (e.name == domain)
                    return refused("Domain already exists in user rules");
        const int id = nextId++;
        list(domains, user, kind, true).append({id, domain});
        return FakeAnswer::json(text(QJsonObject{{"id", id}}));
    }

    FakeAnswer addServices(const FakeRequest& r)
    {
        const QString user = segments(r).value(3);
        QJsonObject ids;
        for (const QJsonValue& v : QJsonDocument::fromJson(r.body).array()) {
            const QJsonObject s = v.toObject();
            // Taken before list() can add its demo entry: on a fresh object, Netflix sent as
            // direct gets 100 and the demo Telegram 101.
            const int id = nextId++;
            list(services, user, s.value("outbound").toString(), false).append({id, s.value("service").toString()});
            ids.insert(s.value("service").toString(), id);
        }
        return FakeAnswer::json(text(QJsonObject{{"service_ids", ids}}));
    }

    // DELETE .../<user>/<id>: the entry of any kind.
    FakeAnswer remove(QHash<QString, QList<Entry>>& lists, const FakeRequest& r)
    {
        const QStringList s = segments(r);
        // Text that is not a number gives 0, an id no entry has, so nothing is removed; the answer
        // is {} either way.
        const int id = s.value(4).toInt();
        // The slash in the prefix keeps user u1 from matching the key u10/direct.
        for (auto it = lists.begin(); it != lists.end(); ++it)
            if (it.key().startsWith(s.value(3) + '/'))
                it->removeIf([id](const Entry& e) { return e.id == id; });
        return FakeAnswer::json("{}");
    }

    FakeAnswer clear(QHash<QString, QList<Entry>>& lists, const FakeRequest& r)
    {
        const QStringList s = segments(r);
        // Stores an empty list rather than removing the key, because list() would fill a missing
        // one with demo entries.
        lists.insert(s.value(3) + '/' + s.value(4), {});
        return FakeAnswer::json("{}");
    }
};

} // namespace

void addStandinRouting(FakeBackend& backend)
{
    // The handlers own this object together, so the lists last as long as the backend keeps one of
    // them.
    auto routing = std::make_shared<Routing>();
    backend.on("GET", "/app/routing/available-services", [routing](const FakeRequest&) {
        QJsonArray out;
        int id = 1;
        for (const QString& name : routing->catalogue)
            out << QJsonObject{{"id", id++}, {"service", name}, {"domain", QJsonArray{name.toLower() + ".example"}}};
        return FakeAnswer::json(text(out));
    });
    backend.on("GET", "/app/routing/domains/*/*", [routing](const FakeRequest& r) {
        const QStringList s = segments(r);
        return FakeAnswer::json(text(routing->domainsJson(routing->list(routing->domains, s.value(3), s.value(4), true), s.value(4))));
    });
    backend.on("GET", "/app/routing/services/*/*", [routing](const FakeRequest& r) {
        const QStringList s = segments(r);
        return FakeAnswer::json(text(routing->servicesJson(routing->list(routing->services, s.value(3), s.value(4), false), s.value(4))));
    });
    backend.on("POST", "/app/routing/domains/*", [routing](const FakeRequest& r) { return routing->addDomain(r); });
    backend.on("POST", "/app/routing/services/*", [routing](const FakeRequest& r) { return routing->addServices(r); });
    backend.on("DELETE", "/app/routing/domains/*/*", [routing](const FakeRequest& r) { return routing->remove(routing->domains, r); });
    backend.on("DELETE", "/app/routing/services/*/*", [routing](const FakeRequest& r) { return routing->remove(routing->services, r); });
    backend.on("DELETE", "/app/routing/domains/*/*/clear", [routing](const FakeRequest& r) { return routing->clear(routing->domains, r); });
    backend.on("DELETE", "/app/routing/services/*/*/clear", [routing](const FakeRequest& r) { return routing->clear(routing->services, r); });
}
