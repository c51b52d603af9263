#include "foundation/http/http_send.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cstring>

namespace {

// A request body that can be read once. It is random-access so that Qt reads it as it goes (a
// sequential device would be buffered whole first and then rewound from that buffer), and it
// refuses every rewind, which is what stops Qt from sending the request again.
class ReadOnceBody : public QIODevice {
public:
    ReadOnceBody(QByteArray bytes, QObject* parent) : QIODevice(parent), bytes_(std::move(bytes))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    qint64 size() const override { return bytes_.size(); }
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, qint64(bytes_.size()) - read_);
        if (n <= 0)
            return 0;
        std::memcpy(data, bytes_.constData() + read_, size_t(n));
        read_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 read_ = 0;
};

bool isSafe(const QByteArray& method)
{
    const QByteArray verb = method.toUpper();
    return verb == "GET" || verb == "HEAD";
}

} // namespace

bool reportsRequestSent(const QByteArray& method, const QByteArray& body) { return isSafe(method) || !body.isEmpty(); }

QNetworkReply* sendUnrepeated(QNetworkAccessManager& network, QNetworkRequest request, const QByteArray& method,
                              const QByteArray& body)
{
    const QByteArray verb = method.toUpper();
    if (isSafe(verb)) {
        if (verb == "HEAD")
            return network.head(request);
        return body.isEmpty() ? network.get(request) : network.sendCustomRequest(request, verb, body);
    }
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    auto* device = new ReadOnceBody(body, nullptr);
    QNetworkReply* reply = network.sendCustomRequest(request, verb, device);
    device->setParent(reply); // Qt reads it until the reply has finished
    return reply;
}
