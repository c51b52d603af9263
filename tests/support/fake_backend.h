#pragma once
// An HTTP/1.1 server on 127.0.0.1 for tests (and for the stand-in backend program): a route
// table of scripted answers and a log of the requests it received. Several instances can run at
// once, one per mirror.
//
//   FakeBackend backend;                          // plain HTTP on a free loopback port
//   FakeBackend secure({.tls = FakeTls::trusted}); // HTTPS with a certificate the tests trust
//   backend.on("GET", "/healthcheck", FakeAnswer::json(R"({"ok":true})"));
//   backend.on("GET", "/subscription/*", handler); // "*" matches one whole path segment
//   backend.origin()                              // "http://127.0.0.1:<port>"
//   backend.requests()                            // what arrived, in order
//
// An answer can be delayed, hang (never answer), close the connection without answering, or be
// sent chunked without its final chunk. refuse() stops listening and drops the open connections,
// so every new request is refused, and keeps the port for this backend; listen() reopens it.
// Requests without a matching route get 404 "not found".
//
// Web sockets: a request with "Upgrade: websocket" on any path becomes a web socket on the same
// port (it is logged like any request). Each new socket gets the greeting texts; each text frame
// it sends is logged and answered with the replies function's texts. sendWebSocketText() pushes
// a text to every open socket at any time.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

struct FakeRequest {
    QString method;
    QString path;
    QUrlQuery query;
    QMap<QString, QByteArray> headers; // lower-case names
    QByteArray body;
    QString target;                    // the request target as sent: path and query
};

struct FakeAnswer {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    int delayMs = 0;
    bool hang = false;
    bool closeWithoutAnswer = false;
    bool chunkedWithoutLength = false;
    QMap<QByteArray, QByteArray> headers;
    // Streamed answers: the head, then each part after a pause of partDelayMs. Content-Length is
    // announcedLength when set (-1: no length header, the body ends when the connection closes),
    // else the size of all parts. dropAfterParts closes the connection after the last part.
    QList<QByteArray> parts;
    int partDelayMs = 0;
    std::optional<qint64> announcedLength;
    bool dropAfterParts = false;

    static FakeAnswer json(QByteArray body, int status = 200);
    static FakeAnswer text(QByteArray body, int status = 200);
    static FakeAnswer redirect(const QString& location, int status = 302);
    static FakeAnswer hanging();
    static FakeAnswer closing();
    FakeAnswer delayed(int ms) const { FakeAnswer a = *this; a.delayMs = ms; return a; }
};

enum class FakeTls { none, trusted, untrusted };

struct FakeBackendOptions {
    FakeTls tls = FakeTls::none;
    quint16 port = 0; // 0: any free port
};

class FakeBackend : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<FakeAnswer(const FakeRequest&)>;

    explicit FakeBackend(FakeBackendOptions options = {}, QObject* parent = nullptr);
    ~FakeBackend() override;

    QString origin() const;
    quint16 port() const { return port_; }
    bool isListening() const;

    void on(const QString& method, const QString& path, FakeAnswer answer);
    void on(const QString& method, const QString& path, Handler handler);
    void refuse();
    bool listen();

    const QList<FakeRequest>& requests() const { return requests_; }
    QList<FakeRequest> requestsTo(const QString& path) const;
    void clearRequests() { requests_.clear(); }
    // TCP connections accepted so far.
    int connectionCount() const { return connections_; }
    // Streamed answers (those with parts) whose connection is still open: writeToStreams()
    // sends more bytes on each of them, at once; openStreams() counts them.
    void writeToStreams(const QByteArray& bytes);
    int openStreams() const;

    void setWebSocketGreeting(QStringList texts) { wsGreeting_ = std::move(texts); }
    void setWebSocketReplies(std::function<QStringList(const QString& received)> replies) { wsReplies_ = std::move(replies); }
    void sendWebSocketText(const QString& text);
    void closeWebSockets();
    int openWebSockets() const;
    const QStringList& webSocketMessages() const { return wsReceived_; }

    // Adds the trusted test certificate to the process's default TLS configuration (done by
    // every TLS backend; harmless to call again).
    static void trustTestCertificate();

Q_SIGNALS:
    void requestReceived(const FakeRequest& request);
    void webSocketConnected();
    void webSocketMessageReceived(const QString& text);

private:
    void accept(QTcpSocket* socket);
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const FakeRequest& request);
    Handler route(const FakeRequest& request) const;
    void adoptWebSocket();

    FakeBackendOptions options_;
    QTcpServer* server_;
    QTcpSocket* portHold_ = nullptr; // bound, never listening, while refused
    QWebSocketServer* wsServer_;
    quint16 port_ = 0;
    QHash<QString, Handler> routes_;
    QList<QPair<QString, Handler>> patterns_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QList<QPointer<QTcpSocket>> sockets_;
    QList<QPointer<QTcpSocket>> streams_;
    QList<FakeRequest> requests_;
    int connections_ = 0;
    QStringList wsGreeting_;
    std::function<QStringList(const QString&)> wsReplies_;
    QList<QPointer<QWebSocket>> webSockets_;
    QStringList wsReceived_;
};
