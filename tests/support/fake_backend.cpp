/*
 * Plays an HTTP/1.1 and web-socket server on the loopback address, driven by the caller's event
 * loop and answering from scripted routes. onReadyRead peeks at a socket's bytes: an upgrade
 * request goes to the web-socket server together with its socket, while other input is cut into
 * requests, recorded, announced by a signal and answered by the handler that route() finds. The
 * first successful listen() fixes the port, so refuse() followed by listen() acts out a server
 * that goes down and comes back at the same address.
 */
#include "fake_backend.h"

#include "foundation/core/path_pattern.h"


#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

namespace {

// Registration and lookup both build their key here, so "get" and "GET" name the same route
// ("get", "/a" gives "GET /a"). The path is taken as it stands: its case and a trailing slash
// count.
QString routeKey(const QString& method, const QString& path) { return method.toUpper() + QLatin1Char(' ') + path; }

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 422: return "Unprocessable Entity";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QString certPath(const QString& name) { return QStringLiteral(ZANTO_TEST_CERT_DIR "/") + name; }

// Parses one request head ("GET /x HTTP/1.1\r\nName: value\r\n..."), without its body.
FakeRequest parseHead(const QByteArray& head)
{
    // Splitting at '\n' leaves a '\r' on each line, which the trimmed() calls take off. value(i)
    // yields an empty string when the request line is too short, where an index would be out of
    // range.
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    FakeRequest request;
    request.method = QString::fromLatin1(first.value(0));
    request.target = QString::fromLatin1(first.value(1));
    // "//cable" must stay a path, not become a host: parse it relative to a dummy origin.
    const QUrl target(QStringLiteral("http://fake") + request.target);
    // The path keeps its percent-encoding and loses the query: "/a%20b?x=1" is routed and recorded
    // as "/a%20b", so routes must be registered in the encoded form.
    request.path = target.path(QUrl::FullyEncoded);
    request.query = QUrlQuery(target.query(QUrl::FullyEncoded));
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(QString::fromLatin1(lines[i].left(colon).trimmed().toLower()), lines[i].mid(colon + 1).trimmed());
    }
    return request;
}

// A TCP server that can wrap each connection in TLS with one of the test certificates.
class TlsCapableServer : public QTcpServer {
public:
    TlsCapableServer(FakeTls tls, QObject* parent) : QTcpServer(parent), tls_(tls)
    {
        if (tls_ == FakeTls::none)
            return;
        // Of the two pairs, only the trusted one has its certificate added to the CA list by
        // trustTestCertificate.
        const QString stem = tls_ == FakeTls::trusted ? QStringLiteral("trusted") : QStringLiteral("untrusted");
        cert_ = QSslCertificate(readFile(certPath(stem + QStringLiteral("_cert.pem"))), QSsl::Pem);
        key_ = QSslKey(readFile(certPath(stem + QStringLiteral("_key.pem"))), QSsl::Ec, QSsl::Pem);
    }

protected:
    // QTcpServer emits newConnection after this returns, so encryption has been started before
    // FakeBackend::accept sees the socket. From there readyRead reports decrypted bytes, and the
    // request code needs no TLS case of its own.
    void incomingConnection(qintptr descriptor) override
    {
        if (tls_ == FakeTls::none) {
            QTcpServer::incomingConnection(descriptor);
            return;
        }
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(cert_);
        socket->setPrivateKey(key_);
        // The server asks the client for no certificate; the client's own check of the server's
        // certificate is not affected.
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        // An override has to queue its socket itself, or nextPendingConnection() would not hand it
        // out.
        addPendingConnection(socket);
        socket->startServerEncryption();
    }

private:
    FakeTls tls_;
    QSslCertificate cert_;
    QSslKey key_;
};

} // namespace

FakeAnswer FakeAnswer::json(QByteArray body, int status)
{
    FakeAnswer a;
    a.status = status;
    a.body = std::move(body);
    return a;
}

FakeAnswer FakeAnswer::text(QByteArray body, int status)
{
    FakeAnswer a;
    a.status = status;
    a.contentType = "text/plain; charset=utf-8";
    a.body = std::move(body);
    return a;
}

FakeAnswer FakeAnswer::redirect(const QString& location, int status)
{
    FakeAnswer a = text({}, status);
    a.headers.insert("Location", location.toUtf8());
    return a;
}

// answer() returns before it builds a reply, so the connection stays open and silent and the
// client runs into its own timeout.
FakeAnswer FakeAnswer::hanging()
{
    FakeAnswer a;
    a.hang = true;
    return a;
}

// The abort happens inside send, so a delayMs set on the returned answer still postpones it.
FakeAnswer FakeAnswer::closing()
{
    FakeAnswer a;
    a.closeWithoutAnswer = true;
    return a;
}

// Changes the default TLS configuration of the whole process, so it has to run before a client
// takes its copy of that default. The flag keeps later backends from adding the certificate again.
void FakeBackend::trustTestCertificate()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(QSslCertificate::fromData(readFile(certPath(QStringLiteral("trusted_cert.pem"))), QSsl::Pem));
    QSslConfiguration::setDefaultConfiguration(config);
}

// wsServer_ does not listen; it gets its sockets through handleConnection(). It is NonSecureMode
// even for a TLS backend because the socket handed over already does the encryption. A failed
// listen() here shows only through isListening().
FakeBackend::FakeBackend(FakeBackendOptions options, QObject* parent)
    : QObject(parent),
      options_(options),
      server_(new TlsCapableServer(options.tls, this)),
      wsServer_(new QWebSocketServer(QStringLiteral("fake backend"), QWebSocketServer::NonSecureMode, this)),
      port_(options.port)
{
    if (options_.tls != FakeTls::none)
        trustTestCertificate();
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection())
            accept(socket);
    });
    connect(wsServer_, &QWebSocketServer::newConnection, this, &FakeBackend::adoptWebSocket);
    listen();
}

FakeBackend::~FakeBackend() { closeWebSockets(); }

bool FakeBackend::listen()
{
    if (server_->isListening())
        return true;
    // The placeholder from refuse() sits on the very port wanted here and must go before the bind.
    delete portHold_;
    portHold_ = nullptr;
    if (!server_->listen(QHostAddress::LocalHost, port_))
        return false;
    // With port_ 0 the system picks a free port; storing it makes a later listen() return to the
    // same one.
    port_ = server_->serverPort();
    return true;
}

bool FakeBackend::isListening() const { return server_->isListening(); }

void FakeBackend::refuse()
{
    server_->close();
    // Keep the port bound without listening: connections to it are still refused, and no other
    // server (of a test running beside this one) takes the port meanwhile. Bound exclusively, not
    // even a server asking for this very port gets it; while closed connections linger on it
    // that is refused, and a shared binding still keeps it from servers asking for any port.
    if (!portHold_ && port_ != 0) {
        for (const auto mode : {QAbstractSocket::DontShareAddress, QAbstractSocket::ReuseAddressHint}) {
            portHold_ = new QTcpSocket(this);
            if (portHold_->bind(QHostAddress::LocalHost, port_, mode))
                break;
            delete portHold_;
            portHold_ = nullptr;
        }
    }
    // Closing the server leaves accepted connections alive, so they are aborted one by one.
    // abort() emits disconnected at once, so the loop walks a copy of the list. Upgraded sockets
    // are still in it and drop without a closing handshake.
    const auto open = sockets_;
    sockets_.clear();
    for (const QPointer<QTcpSocket>& s : open)
        if (s)
            s->abort();
    closeWebSockets();
}

QString FakeBackend::origin() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(options_.tls == FakeTls::none ? QStringLiteral("http") : QStringLiteral("https")).arg(port_);
}

void FakeBackend::on(const QString& method, const QString& path, FakeAnswer answer)
{
    on(method, path, [answer](const FakeRequest&) { return answer; });
}

void FakeBackend::on(const QString& method, const QString& path, Handler handler)
{
    if (PathPattern(path).hasWildcards()) {
        const QString key = routeKey(method, path);
        // Registering the same pattern again replaces its handler in place, so it keeps its rank
        // among the patterns, which route() tries in order.
        for (auto& [k, h] : patterns_)
            if (k == key) {
                h = std::move(handler);
                return;
            }
        patterns_.append({key, std::move(handler)});
    } else {
        routes_.insert(routeKey(method, path), std::move(handler));
    }
}

// An exact route wins over a pattern, and among patterns the one registered first wins. The method
// is part of both strings compared. An empty handler means no match, which answer() turns into a
// 404.
FakeBackend::Handler FakeBackend::route(const FakeRequest& request) const
{
    if (auto it = routes_.constFind(routeKey(request.method, request.path)); it != routes_.constEnd())
        return it.value();
    const QString key = routeKey(request.method, request.path);
    for (const auto& [pattern, handler] : patterns_)
        if (PathPattern(pattern).matches(key))
            return handler;
    return {};
}

// Compares the recorded path literally, without wildcards or query, whatever the method; oldest
// first. Upgrade requests and requests left hanging are included.
QList<FakeRequest> FakeBackend::requestsTo(const QString& path) const
{
    QList<FakeRequest> out;
    for (const FakeRequest& r : requests_)
        if (r.path == path)
            out << r;
    return out;
}

void FakeBackend::accept(QTcpSocket* socket)
{
    ++connections_;
    sockets_.removeAll(nullptr);
    sockets_.append(socket);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        // Buffers are keyed by the socket's address, which a later socket may get again; leftover
        // bytes would then be read as the start of its first request.
        buffers_.remove(socket);
        socket->deleteLater();
    });
}

void FakeBackend::onReadyRead(QTcpSocket* socket)
{
    QByteArray& buffer = buffers_[socket];
    if (buffer.isEmpty()) {
        // At the start of a request, look at its head without taking it: an upgrade request is
        // handed to the web-socket server, which reads the handshake itself.
        const QByteArray peeked = socket->peek(socket->bytesAvailable());
        const int headEnd = peeked.indexOf("\r\n\r\n");
        // The bytes stay in the socket, and the next readyRead peeks at the longer head.
        if (headEnd < 0)
            return;
        const FakeRequest head = parseHead(peeked.left(headEnd));
        if (head.headers.value(QStringLiteral("upgrade")).toLower() == "websocket") {
            buffers_.remove(socket);
            // Without this, onReadyRead would go on taking bytes that now belong to the web-socket
            // server.
            socket->disconnect(this);
            requests_.append(head);
            Q_EMIT requestReceived(head);
            wsServer_->handleConnection(socket);
            return;
        }
    }
    buffer += socket->readAll();
    // One read may hold part of a request or several. With the head ending at 40 and a
    // content-length of 5, a request takes 40 + 4 + 5 = 49 bytes: 48 wait for more, while 60 leave
    // 11 for the next pass.
    for (;;) {
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        FakeRequest request = parseHead(buffer.left(headerEnd));
        const int length = request.headers.value(QStringLiteral("content-length"), "0").toInt();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        // Recorded before it is answered, so a handler already finds its own request in the list.
        requests_.append(request);
        Q_EMIT requestReceived(request);
        answer(socket, request);
    }
}

void FakeBackend::answer(QTcpSocket* socket, const FakeRequest& request)
{
    const Handler handler = route(request);
    FakeAnswer a = handler ? handler(request) : FakeAnswer::text("not found", 404);
    if (a.hang)
        return;
    // The client may be gone by the time a delayed answer is due; the guard is null once the
    // socket is deleted.
    QPointer<QTcpSocket> guard(socket);
    auto send = [this, guard, a] {
        if (!guard)
            return;
        if (a.closeWithoutAnswer) {
            guard->abort();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reason(a.status) + "\r\n";
        head += "Content-Type: " + a.contentType + "\r\n";
        for (auto it = a.headers.cbegin(); it != a.headers.cend(); ++it)
            head += it.key() + ": " + it.value() + "\r\n";
        if (a.chunkedWithoutLength) {
            head += "Transfer-Encoding: chunked\r\n\r\n";
            guard->write(head);
            // The chunk size is written in hexadecimal: a body of 26 bytes is announced as "1a".
            guard->write(QByteArray::number(a.body.size(), 16) + "\r\n" + a.body + "\r\n");
            return; // the final chunk never comes
        }
        if (!a.parts.isEmpty()) {
            // Parts "ab" and "cde" announce 5 bytes unless announcedLength says otherwise. A
            // negative length sends no Content-Length, so only the closing of the connection ends
            // the body.
            const qint64 total = a.announcedLength.value_or(a.parts.join().size());
            if (total >= 0)
                head += "Content-Length: " + QByteArray::number(total) + "\r\n";
            if (total < 0 || a.dropAfterParts)
                head += "Connection: close\r\n";
            guard->write(head + "\r\n");
            streams_.removeAll(nullptr);
            streams_.append(guard);
            for (int i = 0; i < a.parts.size(); ++i) {
                const bool last = i == a.parts.size() - 1;
                // All timers start now, so the factor i + 1 spaces the parts: a delay of 20 ms
                // sends three parts at 20, 40 and 60 ms. Unless the last part closes it, the
                // connection stays open for writeToStreams().
                QTimer::singleShot(a.partDelayMs * (i + 1), guard, [guard, a, i, last, total] {
                    if (!guard)
                        return;
                    guard->write(a.parts[i]);
                    if (last && (a.dropAfterParts || total < 0)) {
                        guard->flush();
                        guard->disconnectFromHost();
                    }
                });
            }
            return;
        }
        head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n\r\n";
        guard->write(head + a.body);
    };
    if (a.delayMs > 0)
        QTimer::singleShot(a.delayMs, this, send);
    else
        send();
}

// Reaches only connections answered in parts, and adds no framing: the bytes count towards any
// length already announced.
void FakeBackend::writeToStreams(const QByteArray& bytes)
{
    for (const QPointer<QTcpSocket>& s : streams_)
        if (s && s->state() == QAbstractSocket::ConnectedState)
            s->write(bytes);
}

int FakeBackend::openStreams() const
{
    int n = 0;
    for (const QPointer<QTcpSocket>& s : streams_)
        n += s && s->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return n;
}

void FakeBackend::adoptWebSocket()
{
    while (QWebSocket* ws = wsServer_->nextPendingConnection()) {
        ws->setParent(this);
        webSockets_.append(ws);
        // The text is recorded and announced before the scripted replies go out.
        connect(ws, &QWebSocket::textMessageReceived, this, [this, ws](const QString& text) {
            wsReceived_.append(text);
            Q_EMIT webSocketMessageReceived(text);
            if (wsReplies_)
                for (const QString& reply : wsReplies_(text))
                    ws->sendTextMessage(reply);
        });
        connect(ws, &QWebSocket::disconnected, ws, &QObject::deleteLater);
        // The greeting is sent before webSocketConnected, so text sent from a slot of that signal
        // follows it.
        for (const QString& text : wsGreeting_)
            ws->sendTextMessage(text);
        Q_EMIT webSocketConnected();
    }
}

void FakeBackend::sendWebSocketText(const QString& text)
{
    for (const QPointer<QWebSocket>& ws : webSockets_)
        if (ws && ws->state() == QAbstractSocket::ConnectedState)
            ws->sendTextMessage(text);
}

void FakeBackend::closeWebSockets()
{
    for (const QPointer<QWebSocket>& ws : webSockets_)
        if (ws)
            ws->close();
    // Forgetting the sockets makes openWebSockets() 0 at once, even while a closing handshake is
    // still under way.
    webSockets_.clear();
}

int FakeBackend::openWebSockets() const
{
    int n = 0;
    for (const QPointer<QWebSocket>& ws : webSockets_)
        if (ws && ws->state() == QAbstractSocket::ConnectedState)
            ++n;
    return n;
}
