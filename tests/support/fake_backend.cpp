#include "fake_backend.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {
QString routeKey(const QString& method, const QString& path) { return method.toUpper() + QLatin1Char(' ') + path; }

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}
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

FakeBackend::FakeBackend(QObject* parent) : QObject(parent), server_(new QTcpServer(this))
{
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                buffers_.remove(socket);
                socket->deleteLater();
            });
        }
    });
    listen();
}

FakeBackend::~FakeBackend() = default;

bool FakeBackend::listen()
{
    if (server_->isListening())
        return true;
    return server_->listen(QHostAddress::LocalHost, port_) && (port_ = server_->serverPort(), true);
}

void FakeBackend::refuse() { server_->close(); }

QString FakeBackend::origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

void FakeBackend::on(const QString& method, const QString& path, FakeAnswer answer)
{
    on(method, path, [answer](const FakeRequest&) { return answer; });
}

void FakeBackend::on(const QString& method, const QString& path, Handler handler)
{
    routes_.insert(routeKey(method, path), std::move(handler));
}

QList<FakeRequest> FakeBackend::requestsTo(const QString& path) const
{
    QList<FakeRequest> out;
    for (const FakeRequest& r : requests_)
        if (r.path == path)
            out << r;
    return out;
}

void FakeBackend::onReadyRead(QTcpSocket* socket)
{
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    for (;;) {
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        FakeRequest request;
        request.method = QString::fromLatin1(first.value(0));
        const QUrl target(QString::fromLatin1(first.value(1)));
        request.path = target.path();
        request.query = QUrlQuery(target.query(QUrl::FullyEncoded));
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(QString::fromLatin1(lines[i].left(colon).trimmed().toLower()), lines[i].mid(colon + 1).trimmed());
        }
        const int length = request.headers.value(QStringLiteral("content-length"), "0").toInt();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        requests_.append(request);
        Q_EMIT requestReceived(request);
        answer(socket, request);
    }
}

void FakeBackend::answer(QTcpSocket* socket, const FakeRequest& request)
{
    const auto route = routes_.constFind(routeKey(request.method, request.path));
    FakeAnswer a = route == routes_.constEnd() ? FakeAnswer::text("not found", 404) : route.value()(request);
    if (a.hang)
        return;
    QPointer<QTcpSocket> guard(socket);
    auto send = [guard, a] {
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
            guard->write(QByteArray::number(a.body.size(), 16) + "\r\n" + a.body + "\r\n");
            return; // the final chunk never comes
        }
        head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n\r\n";
        guard->write(head + a.body);
    };
    if (a.delayMs > 0)
        QTimer::singleShot(a.delayMs, this, send);
    else
        send();
}
