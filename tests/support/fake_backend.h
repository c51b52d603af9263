#pragma once
// An HTTP/1.1 server on 127.0.0.1 for tests: a route table of scripted answers and a log of the
// requests it received. Several instances can run at once (one per mirror).
//
//   FakeBackend backend;                       // listens on a free loopback port
//   backend.on("GET", "/healthcheck", FakeAnswer::json(R"({"ok":true})"));
//   backend.origin()                           // "http://127.0.0.1:<port>"
//   backend.requests()                         // what arrived, in order
//
// An answer can be delayed, hang (never answer), close the connection without answering, or be
// sent chunked without a length. refuse() stops listening so connections are refused.
// Requests without a matching route get 404.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrlQuery>

#include <functional>

class QTcpServer;
class QTcpSocket;

struct FakeRequest {
    QString method;
    QString path;
    QUrlQuery query;
    QMap<QString, QByteArray> headers; // lower-case names
    QByteArray body;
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

    static FakeAnswer json(QByteArray body, int status = 200);
    static FakeAnswer text(QByteArray body, int status = 200);
    FakeAnswer delayed(int ms) const { FakeAnswer a = *this; a.delayMs = ms; return a; }
};

class FakeBackend : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<FakeAnswer(const FakeRequest&)>;

    explicit FakeBackend(QObject* parent = nullptr);
    ~FakeBackend() override;

    QString origin() const;
    quint16 port() const { return port_; }

    void on(const QString& method, const QString& path, FakeAnswer answer);
    void on(const QString& method, const QString& path, Handler handler);
    // Stops listening: new connections are refused. listen() again reopens the same port.
    void refuse();
    bool listen();

    const QList<FakeRequest>& requests() const { return requests_; }
    QList<FakeRequest> requestsTo(const QString& path) const;
    void clearRequests() { requests_.clear(); }

Q_SIGNALS:
    void requestReceived(const FakeRequest& request);

private:
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const FakeRequest& request);

    QTcpServer* server_;
    quint16 port_ = 0;
    QHash<QString, Handler> routes_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QList<FakeRequest> requests_;
};
