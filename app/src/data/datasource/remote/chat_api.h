#pragma once
// The help desk's public client API for one inbox, and its live web socket.
//
// REST paths hang below the contacts path: CHAT_AND_DOC_LINK + "/public/api/v1/inboxes/" +
// CHATWOOT_INBOX_ID + "/contacts", joined as they stand (with a link that ends in "/" the path
// begins with "//"); ids are percent-encoded path segments. The help desk is not the backend:
// the calls go on the client given (the help desk's own: the backend's limits, no interceptors,
// no domain switch). Every call accepts only the status 200; another status of the success range fails
// with Exception "Unexpected error", any other status or a transport failure with the
// client's HttpError (which carries the answer).
//
// The socket: the link with "https" turned into "wss" ("http" into "ws") + "/cable". After it
// opens, one subscribe frame goes out; text frames whose message is a "message.created" event of
// another sender than the user are parsed and added to messagesStream(). A frame that cannot be
// read is reported as an uncaught failure and the socket stays open. An end or error of the
// socket schedules one reconnect after timings().chatReconnect on the clock handed in, unless the
// socket was closed on purpose; closeSocket() and dispose() also cancel a reconnect that is waiting, so nothing
// reopens a socket its owner closed.

#include "data/models/chat_message_model.h"
#include "foundation/core/broadcast_stream.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebSocket>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class HttpClient;
class LogHub;

class ChatApi : public QObject {
    Q_OBJECT
public:
    // link and inboxId default to CHAT_AND_DOC_LINK and CHATWOOT_INBOX_ID.
    ChatApi(LogHub& log, Clock& clock, std::shared_ptr<HttpClient> client);
    ChatApi(LogHub& log, Clock& clock, std::shared_ptr<HttpClient> client, QString link, QString inboxId);
    ~ChatApi() override;

    // A socket message (or frame) above this size closes the socket with an error line; it is
    // opened again as after any close by the server.
    static constexpr qint64 kMaxSocketMessageBytes = 1 << 20;

    // JSON body {identifier, name}, both the identifier; no body without one. The answer holds at
    // least source_id and pubsub_token.
    [[nodiscard]] QCoro::Task<QJsonObject> createContact(std::optional<QString> identifier);
    // A 404 while an identifier is given is answered by createContact(identifier).
    [[nodiscard]] QCoro::Task<QJsonObject> getContact(QString contactId, std::optional<QString> identifier);
    [[nodiscard]] QCoro::Task<ChatResponseModel> createChat(QString contactId);
    // A 404 is answered by createChat(contactId).
    [[nodiscard]] QCoro::Task<ChatResponseModel> getChat(QString contactId, QString chatId);
    [[nodiscard]] QCoro::Task<> sendMessage(QString contactId, QString chatId, QString text);
    // multipart/form-data with one field "attachments[]": the file at the attachment's address,
    // under the attachment's name. A file that cannot be read fails the call.
    [[nodiscard]] QCoro::Task<> sendFile(QString contactId, QString chatId, ChatAttachmentModel attachment);

    // Opens the socket unless one is open; never fails (a failed open schedules a reconnect).
    void connectSocket(QString token);
    [[nodiscard]] QCoro::Task<> closeSocket();
    // closeSocket(), then closes the message stream: nothing is delivered afterwards.
    [[nodiscard]] QCoro::Task<> dispose();

    BroadcastStream<ChatMessageModel>& messagesStream() { return messages_; }

    QString contactsPath() const { return contactsPath_; }
    QUrl socketUrl() const;
    bool isSocketOpen() const { return socket_ != nullptr; }
    bool isReconnectWaiting() const { return !reconnect_.isNull(); }

    // {"command":"subscribe","identifier":"{\"channel\":\"RoomChannel\",\"pubsub_token\":...}"}
    static QByteArray subscribeFrame(const QString& token);
    // The message a socket frame carries: a "message.created" event whose data is not of
    // message_type 0; none for every other frame. TypeError when the frame is not JSON or its
    // message is malformed.
    static std::optional<ChatMessageModel> frameMessage(const QString& text);

private:
    QUrl url(const QStringList& segments) const;
    void onOpened(QWebSocket* socket);
    void onFrame(const QString& text);
    void onEnded(QWebSocket* socket);
    void dropSocket();
    void scheduleReconnect();
    void stopReconnect();

    LogHub& log_;
    Clock& clock_;
    QString link_;
    QString contactsPath_;
    std::shared_ptr<HttpClient> client_;
    QPointer<QWebSocket> socket_;
    BroadcastStream<ChatMessageModel> messages_;
    bool closedByApplication_ = false;
    QString token_;
    QPointer<ClockTimer> reconnect_; // set while a reconnect waits
};
