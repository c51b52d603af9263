/*
 * Plays a support chat service inside a FakeBackend. The handlers turn REST requests into changes
 * of one in-memory HelpDesk: a contact has to be created first, then a conversation under it, then
 * messages in that, and a request naming an unknown one gets a 404. A posted message is stored and
 * answered at once; the operator's reply is chosen at the same time, but a timer stores it and
 * pushes it over the web socket. The history therefore shows the reply only after the delay.
 */
#include "standin_help_desk.h"

#include "fake_backend.h"
#include "standin_engagement.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <memory>

namespace {

const QString kContacts = QStringLiteral("/public/api/v1/inboxes/*/contacts");
constexpr int kOperatorDelayMs = 1200;

QByteArray text(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }
// Empty parts are dropped, so in /public/api/v1/inboxes/7/contacts/c/conversations/3/messages
// index 4 is the inbox, 6 the contact and 8 the conversation. value() gives an empty string for an
// index that is not there.
QStringList segments(const FakeRequest& r) { return r.path.split(QLatin1Char('/'), Qt::SkipEmptyParts); }
FakeAnswer notFound() { return FakeAnswer::json(R"({"error":"Resource could not be found"})", 404); }

// State shared by the route handlers. A contact is known when it has an entry in tokens, a
// conversation when it has one in chats; only createContact() and createChat() add those keys.
struct HelpDesk {
    FakeBackend& backend;
    QString uploadsFolder;
    // One counter serves contacts, tokens, conversations and messages: the first contact takes 1,
    // its token 2, its conversation 3 and the first message 4.
    int nextId = 1;
    QHash<QString, QString> tokens;                      // contact -> pubsub token
    QHash<QString, QHash<QString, QJsonArray>> chats;    // contact -> conversation -> messages

    // Type 0 is a message of the user, 1 one of the operator. The attachments key is left out when
    // there are none, because reply() tests for its presence.
    QJsonObject message(int type, const QString& content, const QJsonArray& attachments = {})
    {
        QJsonObject m{{"id", nextId++}, {"message_type", type}, {"content", content},
                      {"created_at", double(QDateTime::currentSecsSinceEpoch())}};
        if (!attachments.isEmpty())
            m.insert("attachments", attachments);
        return m;
    }

    // What the operator says to a message of the user.
    static QString reply(const QJsonObject& sent, int userMessages)
    {
        // Tested first because an upload is stored with empty content.
        if (sent.contains("attachments"))
            return QStringLiteral("Thank you, we have received the file. We will look into it and write back here.");
        if (const std::optional<QString> rating = standinRatingReply(sent.value("content").toString()))
            return *rating;
        // The count includes the message being answered, so 1 means the first of this
        // conversation.
        if (userMessages == 1)
            return QStringLiteral("Hello! This is the Zanto VPN support (a stand-in operator on this machine).\n"
                                  "Please send us your logs so we can look at the problem: __логи");
        return QStringLiteral("Thanks for the details. If the connection is slow, try the configuration check: __конфиг");
    }

    void answerLater(const QString& contact, const QString& chat, QString content)
    {
        // With the backend as context object, a reply still waiting is dropped when the backend is
        // destroyed.
        QTimer::singleShot(kOperatorDelayMs, &backend, [this, contact, chat, content] {
            // Id and time are taken when the timer fires, so a second user message sent within the
            // delay gets the lower id.
            const QJsonObject answer = message(1, content);
            chats[contact][chat].append(answer);
            // Action Cable carries the identifier as JSON text within a JSON string, hence the
            // nested text() call.
            const QJsonObject identifier{{"channel", "RoomChannel"}, {"pubsub_token", tokens.value(contact)}};
            backend.sendWebSocketText(QString::fromUtf8(text(QJsonObject{
                {"identifier", QString::fromUtf8(text(identifier))},
                {"message", QJsonObject{{"event", "message.created"}, {"data", answer}}}})));
        });
    }

    FakeAnswer createContact(const FakeRequest& r)
    {
        const QString contact = QStringLiteral("standin-contact-%1").arg(nextId++);
        const QString token = QStringLiteral("standin-token-%1").arg(nextId++);
        tokens.insert(contact, token);
        const QString name = QJsonDocument::fromJson(r.body).object().value("name").toString();
        return FakeAnswer::json(text({{"source_id", contact}, {"pubsub_token", token}, {"name", name}}));
    }

    FakeAnswer getContact(const FakeRequest& r)
    {
        const QString contact = segments(r).value(6);
        if (!tokens.contains(contact))
            return notFound();
        return FakeAnswer::json(text({{"source_id", contact}, {"pubsub_token", tokens.value(contact)}}));
    }

    FakeAnswer createChat(const FakeRequest& r)
    {
        const QString contact = segments(r).value(6);
        if (!tokens.contains(contact))
            return notFound();
        const QString chat = QString::number(nextId++);
        chats[contact][chat] = QJsonArray{};
        return FakeAnswer::json(text({{"id", chat.toInt()}, {"messages", QJsonArray{}}}));
    }

    FakeAnswer getChat(const FakeRequest& r)
    {
        const QStringList s = segments(r);
        const QString contact = s.value(6);
        const QString chat = s.value(8);
        // value() looks without inserting; operator[] would create an entry for an unknown
        // contact.
        if (!chats.value(contact).contains(chat))
            return notFound();
        return FakeAnswer::json(text({{"id", chat.toInt()}, {"messages", chats[contact][chat]}}));
    }

    // The one part's bytes: after its headers, up to the closing boundary's line break.
    void keepUpload(const QString& name, const QByteArray& body) const
    {
        // With the blank line at 120 and the last boundary at 150, the content starts at 124 and
        // is 150 - 120 - 4 = 26 bytes long.
        const qsizetype from = body.indexOf("\r\n\r\n");
        const qsizetype to = body.lastIndexOf("\r\n--");
        // An empty file, where to equals from + 4, passes and is written with no bytes.
        if (from < 0 || to < from + 4 || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
            return;
        QDir().mkpath(uploadsFolder);
        QSaveFile file(QDir(uploadsFolder).filePath(name)); // whole or not at all for a reader
        if (file.open(QIODevice::WriteOnly) && file.write(body.mid(from + 4, to - from - 4)) >= 0)
            file.commit();
    }

    FakeAnswer addMessage(const FakeRequest& r)
    {
        const QStringList s = segments(r);
        const QString contact = s.value(6);
        const QString chat = s.value(8);
        if (!chats.value(contact).contains(chat))
            return notFound();
        QJsonObject sent;
        if (r.headers.value("content-type").startsWith("multipart/form-data")) {
            // Only the file name is kept: the stand-in has nowhere to serve the file from.
            const int at = r.body.indexOf("filename=\"");
            // The marker is 10 characters long: with it at 50 and the closing quote at 67, the
            // name starts at 60 and has 67 - 50 - 10 = 7 characters, as in log.txt.
            const QByteArray name = at < 0 ? QByteArray("file") : r.body.mid(at + 10, r.body.indexOf('"', at + 10) - at - 10);
            sent = message(0, QString(), QJsonArray{QJsonObject{{"data_url", "https://help-desk.standin/files/" + QString::fromUtf8(name)}}});
            if (!uploadsFolder.isEmpty())
                keepUpload(QString::fromUtf8(name), r.body);
        } else {
            sent = message(0, QJsonDocument::fromJson(r.body).object().value("content").toString());
        }
        QJsonArray& messages = chats[contact][chat];
        messages.append(sent);
        int userMessages = 0;
        for (const QJsonValue& m : messages)
            userMessages += m.toObject().value("message_type").toInt() == 0 ? 1 : 0;
        answerLater(contact, chat, reply(sent, userMessages));
        return FakeAnswer::json(text(sent));
    }
};

} // namespace

void addStandinHelpDesk(FakeBackend& backend, const QString& uploadsFolder)
{
    // Each handler holds a share of the desk, so it lives as long as the backend keeps one of
    // them; the bare this in answerLater() relies on that.
    auto desk = std::make_shared<HelpDesk>(HelpDesk{.backend = backend, .uploadsFolder = uploadsFolder});
    backend.on("POST", kContacts, [desk](const FakeRequest& r) { return desk->createContact(r); });
    backend.on("GET", kContacts + "/*", [desk](const FakeRequest& r) { return desk->getContact(r); });
    backend.on("POST", kContacts + "/*/conversations", [desk](const FakeRequest& r) { return desk->createChat(r); });
    backend.on("GET", kContacts + "/*/conversations/*", [desk](const FakeRequest& r) { return desk->getChat(r); });
    backend.on("POST", kContacts + "/*/conversations/*/messages", [desk](const FakeRequest& r) { return desk->addMessage(r); });

    // The live socket: the channel's welcome, and a confirmation of each subscription.
    backend.setWebSocketGreeting({QStringLiteral(R"({"type":"welcome"})")});
    // Text that is not a JSON object parses to an empty one and gets no reply. The identifier goes
    // back unchanged, so the client can tell which subscription is confirmed.
    backend.setWebSocketReplies([](const QString& received) -> QStringList {
        const QJsonObject frame = QJsonDocument::fromJson(received.toUtf8()).object();
        if (frame.value("command").toString() != QLatin1String("subscribe"))
            return {};
        return {QString::fromUtf8(text({{"identifier", frame.value("identifier")}, {"type", "confirm_subscription"}}))};
    });
}
