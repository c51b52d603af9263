/*
 * Talks to the help desk over REST for contacts, conversations, messages and files, and over a
 * WebSocket that feeds new messages into messages_. connectSocket opens the socket, onOpened
 * subscribes with the token, and onFrame turns frames into messages. An error or a disconnect ends
 * in onEnded, which drops the socket and plans a new connection with the same token until
 * closeSocket is called. socket_ marks the current socket, and signals from another one are
 * ignored.
 */
#include "data/datasource/remote/chat_api.h"

#include "core/utils/constant/api_constant.h"
#include "data/datasource/remote/http/api_url.h"
#include "data/models/json_reader.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/http/http_client.h"
#include "foundation/logging/log_hub.h"

#include <QFile>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QWebSocket>

namespace {

const QString kConversations = QStringLiteral("conversations");

// Sends and accepts only 200; another success status is the help desk's "Unexpected error".
QCoro::Task<HttpResponse> sendExpecting200(HttpClient& client, HttpRequest request)
{
    HttpResponse response = co_await client.send(std::move(request));
    // This exception is not an HttpError, so it passes by the 404 handling in getContact and
    // getChat: a 204, for example, ends the call and creates nothing.
    if (response.statusCode != 200)
        throw Exception(QStringLiteral("Unexpected error"));
    co_return response;
}

// A failure without an answer, such as a lost connection, has no response and must not count as
// "not found".
bool isNotFound(const HttpError& e) { return e.response && e.response->statusCode == 404; }

// A file-name parameter of a form part: quotes and line breaks percent-encoded, as browsers do.
QByteArray quotedFileName(const QString& name)
{
    // A bare quote would end the parameter early and a line break would start a new header line.
    // The name a"b.png becomes "a%22b.png".
    QByteArray out = name.toUtf8();
    out.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + out + '"';
}

} // namespace

ChatApi::ChatApi(LogHub& log, Clock& clock, std::shared_ptr<HttpClient> client)
    : ChatApi(log, clock, std::move(client), ApiConstant::chatAndDocLink(), ApiConstant::chatwootInboxId())
{
}

// contactsPath_ reads link_, not the parameter, which has been moved from by then; link_ must
// therefore stay declared before contactsPath_ in the class. The inbox id is percent-encoded so
// that a slash in it adds no path segment.
ChatApi::ChatApi(LogHub& log, Clock& clock, std::shared_ptr<HttpClient> client, QString link, QString inboxId)
    : log_(log), clock_(clock), link_(std::move(link)),
      contactsPath_(link_ + QStringLiteral("/public/api/v1/inboxes/") + QString::fromUtf8(QUrl::toPercentEncoding(inboxId))
                    + QStringLiteral("/contacts")),
      client_(std::move(client))
{
}

// Cuts the signal connections while the members still exist, so no handler runs on a
// half-destroyed object.
ChatApi::~ChatApi() { dropSocket(); }

QUrl ChatApi::url(const QStringList& segments) const { return urlOn(contactsPath_, segments); }

// The socket is encrypted exactly as the REST link is: https gives wss and http gives ws. Another
// scheme stays as it is.
QUrl ChatApi::socketUrl() const
{
    QUrl u(link_ + QStringLiteral("/cable"));
    if (u.scheme() == QLatin1String("https"))
        u.setScheme(QStringLiteral("wss"));
    else if (u.scheme() == QLatin1String("http"))
        u.setScheme(QStringLiteral("ws"));
    return u;
}

QByteArray ChatApi::subscribeFrame(const QString& token)
{
    // Action Cable wants the identifier as a string that itself holds JSON, so it is serialised
    // first and its quotes are escaped when the outer frame is written.
    const QJsonObject identifier{{QStringLiteral("channel"), QStringLiteral("RoomChannel")},
                                 {QStringLiteral("pubsub_token"), token}};
    const QJsonObject frame{
        {QStringLiteral("command"), QStringLiteral("subscribe")},
        {QStringLiteral("identifier"), QString::fromUtf8(QJsonDocument(identifier).toJson(QJsonDocument::Compact))}};
    return QJsonDocument(frame).toJson(QJsonDocument::Compact);
}

QCoro::Task<QJsonObject> ChatApi::createContact(std::optional<QString> identifier)
{
    HttpRequest request = HttpRequest::post(QUrl(contactsPath_));
    // Without an identifier the request has no body; with one, it also serves as the contact's
    // name.
    if (identifier)
        request = std::move(request).withJson(
            QJsonObject{{QStringLiteral("identifier"), *identifier}, {QStringLiteral("name"), *identifier}});
    const HttpResponse response = co_await sendExpecting200(*client_, std::move(request));
    co_return json::object(response.json());
}

QCoro::Task<QJsonObject> ChatApi::getContact(QString contactId, std::optional<QString> identifier)
{
    try {
        const HttpResponse response = co_await sendExpecting200(*client_, HttpRequest::get(url({contactId})));
        co_return json::object(response.json());
    } catch (const HttpError& e) {
        // Only a 404 with a known identifier falls through to createContact. The creation stands
        // after the block because co_await is not allowed inside a catch handler. The contact
        // returned may have another id than contactId, so callers should go on with the one in the
        // answer.
        if (!identifier || !isNotFound(e))
            throw;
    }
    co_return co_await createContact(identifier);
}

QCoro::Task<ChatResponseModel> ChatApi::createChat(QString contactId)
{
    const HttpResponse response =
        co_await sendExpecting200(*client_, HttpRequest::post(url({contactId, kConversations})));
    co_return ChatResponseModel::fromJson(json::object(response.json()));
}

QCoro::Task<ChatResponseModel> ChatApi::getChat(QString contactId, QString chatId)
{
    try {
        const HttpResponse response =
            co_await sendExpecting200(*client_, HttpRequest::get(url({contactId, kConversations, chatId})));
        co_return ChatResponseModel::fromJson(json::object(response.json()));
    } catch (const HttpError& e) {
        // As in getContact, the replacement is created outside the handler, and the chat returned
        // may not have the id asked for.
        if (!isNotFound(e))
            throw;
    }
    co_return co_await createChat(contactId);
}

QCoro::Task<> ChatApi::sendMessage(QString contactId, QString chatId, QString text)
{
    HttpRequest request = HttpRequest::post(url({contactId, kConversations, chatId, QStringLiteral("messages")}))
                              .withJson(QJsonObject{{QStringLiteral("content"), text}});
    co_await sendExpecting200(*client_, std::move(request));
}

QCoro::Task<> ChatApi::sendFile(QString contactId, QString chatId, ChatAttachmentModel attachment)
{
    // Opened before the request is built, so an unreadable file sends nothing.
    QFile file(attachment.address);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("cannot read %1: %2").arg(attachment.name, file.errorString()));
    const QByteArray data = file.readAll();
    file.close();

    // Two random 64-bit numbers make it practically impossible that the boundary occurs in the
    // file, so the data is not searched for it.
    const QByteArray boundary =
        "zanto-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    const QByteArray type = QMimeDatabase().mimeTypeForFileNameAndData(attachment.name, data).name().toUtf8();
    QByteArray body = "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"attachments[]\"; filename=" + quotedFileName(attachment.name) + "\r\n";
    body += "Content-Type: " + type + "\r\n\r\n";
    body += data;
    // The line break before the boundary belongs to the delimiter, not to the file; the trailing
    // dashes end the form.
    body += "\r\n--" + boundary + "--\r\n";

    HttpRequest request = HttpRequest::post(url({contactId, kConversations, chatId, QStringLiteral("messages")}))
                              .withBody(std::move(body), "multipart/form-data; boundary=" + boundary);
    co_await sendExpecting200(*client_, std::move(request));
}

void ChatApi::connectSocket(QString token)
{
    // A socket that exists, even one still connecting, is kept, and the new token is then ignored.
    if (socket_)
        return;
    closedByApplication_ = false;
    // A connect by the caller may come while a reconnect is waiting; the timer is not needed any
    // more.
    stopReconnect();
    token_ = std::move(token);
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // A larger message closes the socket (close code 1009), which onEnded reports.
    socket->setMaxAllowedIncomingMessageSize(kMaxSocketMessageBytes);
    socket->setMaxAllowedIncomingFrameSize(kMaxSocketMessageBytes);
    // Set before open(), because onOpened and onEnded act only for the socket stored here.
    socket_ = socket;
    connect(socket, &QWebSocket::connected, this, [this, socket] { onOpened(socket); });
    connect(socket, &QWebSocket::textMessageReceived, this, &ChatApi::onFrame);
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { onEnded(socket); });
    // A failed attempt can report an error without a disconnect, so both lead to onEnded; the
    // first one to arrive drops the socket.
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this, socket] { onEnded(socket); });
    socket->open(socketUrl());
}

void ChatApi::onOpened(QWebSocket* socket)
{
    if (socket != socket_)
        return;
    const QByteArray frame = subscribeFrame(token_);
    // sendTextMessage returns bytes, so the UTF-8 size is compared. Without the subscription no
    // messages would come, so a short write counts as a lost connection.
    if (socket->sendTextMessage(QString::fromUtf8(frame)) != frame.size())
        onEnded(socket);
}

std::optional<ChatMessageModel> ChatApi::frameMessage(const QString& text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw TypeError(QStringLiteral("chat socket frame is not JSON: ") + error.errorString());
    // Frames without a message object, such as pings, whose message is a number, are skipped
    // quietly; only broken JSON or a malformed created event throws.
    const QJsonValue message = doc.object().value(QStringLiteral("message"));
    if (!message.isObject() || message.toObject().value(QStringLiteral("event")) != QLatin1String("message.created"))
        return std::nullopt;
    const QJsonObject data = json::req<QJsonObject>(message.toObject(), "data");
    if (data.value(QStringLiteral("message_type")) == QJsonValue(0))
        return std::nullopt;
    return ChatMessageModel::fromJson(data);
}

void ChatApi::onFrame(const QString& text)
{
    // frameMessage can throw, and Qt does not support exceptions leaving a slot.
    guarded(QStringLiteral("chat_api onFrame"), [&] {
        std::optional<ChatMessageModel> message = frameMessage(text);
        if (message && !messages_.isClosed())
            messages_.add(std::move(*message));
    });
}

void ChatApi::onEnded(QWebSocket* socket)
{
    if (socket != socket_)
        return;
    // The close code has to be read before dropSocket lets the socket go.
    if (socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData)
        log_.error(QStringLiteral("chat_api socket error: a message was larger than %1 bytes").arg(kMaxSocketMessageBytes));
    dropSocket();
    scheduleReconnect();
}

void ChatApi::dropSocket()
{
    QWebSocket* socket = socket_;
    // Cleared first, so that a signal during the closing finds no current socket. deleteLater is
    // needed because this often runs inside a signal of the same socket.
    socket_ = nullptr;
    if (!socket)
        return;
    socket->disconnect(this);
    socket->close();
    socket->deleteLater();
}

void ChatApi::scheduleReconnect()
{
    if (closedByApplication_)
        return;
    stopReconnect();
    reconnect_ = clock_.after(timings().chatReconnect, this, [this] {
        // This timer has fired, so it is forgotten before connectSocket calls stopReconnect. The
        // wait is the same after each failure.
        reconnect_ = nullptr;
        connectSocket(token_);
    });
}

void ChatApi::stopReconnect()
{
    endTimer(reconnect_);
}

QCoro::Task<> ChatApi::closeSocket()
{
    // Set first, so that nothing afterwards plans a reconnect; a later connectSocket clears it
    // again.
    closedByApplication_ = true;
    stopReconnect();
    dropSocket();
    co_return;
}

QCoro::Task<> ChatApi::dispose()
{
    // The socket goes before the channel, so no frame arrives for a closed one.
    co_await closeSocket();
    messages_.close();
}
