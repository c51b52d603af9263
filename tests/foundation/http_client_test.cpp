// The HTTP layer against real loopback servers: decoding, failure kinds with our own timers,
// redirects, the interceptor chain and downloads.

#include "async_test.h"
#include "fake_backend.h"
#include "qt_messages.h"
#include "settled_requests.h"
#include "foundation/core/async.h"
#include "foundation/core/timings.h"
#include "foundation/http/http_client.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Starts loopback servers inside the test process, sends requests to them through HttpClient and
// checks both what the caller gets and what the server saw. A helper turns a thrown HttpError into
// a value, so that tables of cases can compare failure kinds. The fixture's scripted backend plays
// the HTTP answers, while two bare TCP servers stand for peers that stall or hang up below HTTP. A
// route has to be registered before the request that needs it is sent. Time limits decide several
// outcomes, so a case either shortens the one limit it is about or sets limits it should not
// reach.
HttpClientOptions shortLimits(std::chrono::milliseconds connect = 250ms, std::chrono::milliseconds send = 250ms,
                              std::chrono::milliseconds receive = 250ms)
{
    HttpClientOptions o;
    // Captured by value: the client calls this after shortLimits has returned, when references to
    // its parameters would dangle.
    o.timeouts = [=] { return HttpTimeouts{connect, send, receive}; };
    return o;
}

// The limit of the phase `kind` names is short; the other phases get limits no slow machine
// reaches, so a case ends only the way it is about.
HttpClientOptions limitsFor(HttpErrorKind kind)
{
    // For receiveTimeout the limits come out as 10 s, 10 s and 250 ms. A kind that is no timeout,
    // such as badResponse, matches no phase, so all three are 10 s.
    const auto limit = [kind](HttpErrorKind phase) { return phase == kind ? 250ms : 10s; };
    return shortLimits(limit(HttpErrorKind::connectionTimeout), limit(HttpErrorKind::sendTimeout), limit(HttpErrorKind::receiveTimeout));
}

// The error a request ends with; fails the test when it succeeds.
HttpError failureOf(HttpClient& client, HttpRequest request)
{
    try {
        runTask(client.send(std::move(request)), 60'000); // past every limit a case sets
    } catch (const HttpError& e) {
        return e;
    }
    ADD_FAILURE() << "the request succeeded";
    // ADD_FAILURE does not leave the function, so a value is still needed. A case that expects
    // `unknown` fails all the same, because the failure is already recorded.
    return HttpError(HttpErrorKind::unknown, {}, {});
}

// A TCP server that accepts connections and then neither reads nor writes anything.
struct SilentServer {
    QTcpServer server;
    // Holds the accepted sockets without owning them: each is a child of `server`, which deletes
    // it.
    QList<QTcpSocket*> sockets;
    SilentServer()
    {
        // No port is given, so the system picks a free one and url() reads it back; test processes
        // running side by side do not collide.
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            // One newConnection signal can stand for several waiting connections, so the loop
            // takes them until nextPendingConnection() returns null.
            while (QTcpSocket* s = server.nextPendingConnection()) {
                s->setReadBufferSize(1); // stop taking bytes from the kernel: the upload stalls
                sockets << s;
            }
        });
    }
    // The scheme decides only what the client tries. With "https" its handshake bytes go
    // unanswered and the connect phase hangs; with "http" the TCP connection is enough and the
    // request itself gets stuck.
    QUrl url(const QString& scheme) const { return QUrl(QStringLiteral("%1://127.0.0.1:%2/x").arg(scheme).arg(server.serverPort())); }
};

// A TCP server that closes every connection as soon as it has accepted it.
struct ClosingServer {
    QTcpServer server;
    ClosingServer()
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                // abort() drops the connection at once instead of waiting for pending data, so a
                // TLS client loses it in the middle of its handshake. The deletion is left to the
                // event loop because the socket may still have work queued there.
                s->abort();
                s->deleteLater();
            }
        });
    }
    QUrl url(const QString& scheme) const { return QUrl(QStringLiteral("%1://127.0.0.1:%2/x").arg(scheme).arg(server.serverPort())); }
};

class HttpClientTest : public ::testing::Test {
protected:
    // The timings are shared by the whole process and one test shortens the stall timeout.
    // Resetting here also covers a test that an ASSERT ends early.
    void TearDown() override { Timings::reset(); }
    // GoogleTest builds a new fixture for each test, so routes and recorded requests do not carry
    // over from one test to the next.
    FakeBackend backend;
};

} // namespace

// Checks the decoding alone, without a server: the content type chooses how the bytes are read,
// and toString() has to give the original text back whatever kind came out.
TEST(HttpBodyTest, DecodesByContentType)
{
    struct Case {
        const char* name;
        QByteArray contentType;
        QByteArray bytes;
        HttpBody::Kind kind;
        // Equals the bytes in every row, also for JSON that could not be parsed: a failed decode
        // must not lose what the server sent.
        QString textForm;
    };
    // The type is matched without regard to case or parameters, and a "+json" suffix counts as
    // JSON. Text that merely looks like JSON stays text. An empty body declared as JSON is empty
    // text and not unreadable, while "1,2" is unreadable because it holds more than one value.
    const std::vector<Case> cases{
        {"json object", "application/json", R"({"a":1})", HttpBody::Kind::json, R"({"a":1})"},
        {"json with charset", "application/json; charset=utf-8", "[1,2]", HttpBody::Kind::json, "[1,2]"},
        {"vendor json", "application/problem+json", R"({"detail":"x"})", HttpBody::Kind::json, R"({"detail":"x"})"},
        {"json scalar", "text/json", R"("hi")", HttpBody::Kind::json, R"("hi")"},
        {"upper-case type", "Application/JSON", "{}", HttpBody::Kind::json, "{}"},
        {"plain text that looks like json", "text/plain", R"({"a":1})", HttpBody::Kind::text, R"({"a":1})"},
        {"no content type", "", "hello", HttpBody::Kind::text, "hello"},
        {"html", "text/html", "<p>x</p>", HttpBody::Kind::text, "<p>x</p>"},
        {"broken json", "application/json", "{oops", HttpBody::Kind::unreadable, "{oops"},
        {"two json values", "application/json", "1,2", HttpBody::Kind::unreadable, "1,2"},
        {"empty json body", "application/json", "", HttpBody::Kind::text, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpResponse r;
        // No client fills this response, so the raw bytes and the decoded body are both set by
        // hand from the same input.
        r.rawBody = c.bytes;
        r.body = HttpBody::decode(c.contentType, c.bytes);
        EXPECT_EQ(r.body.kind, c.kind);
        EXPECT_EQ(r.toString(), c.textForm);
    }
}

TEST_F(HttpClientTest, SendsMethodQueryHeadersAndBodyAndDecodesTheAnswer)
{
    backend.on("POST", "/items/7", FakeAnswer::json(R"({"id":7,"name":"x"})"));
    HttpClient client;
    // The space is already percent-encoded here. It must reach the server as one space, so "a%20b"
    // has to decode to "a b" and not to "a%20b", which a second encoding would give.
    QUrl url(backend.origin() + QStringLiteral("/items/7?mac=a%20b&wl=1"));
    HttpResponse r = runTask(client.send(HttpRequest::post(url).withJson(QJsonObject{{"k", "v"}}).withHeader("accept", "application/json")));

    EXPECT_EQ(r.statusCode, 200);
    EXPECT_EQ(r.jsonObject().value("name").toString(), "x");
    // text() is strict about the kind: a JSON body makes it throw instead of returning the
    // serialized form, which is what toString() is for.
    EXPECT_THROW(r.text(), TypeError);
    // ASSERT, since first() on an empty list is not allowed.
    ASSERT_EQ(backend.requests().size(), 1);
    const FakeRequest& got = backend.requests().first();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.query.queryItemValue("mac", QUrl::FullyDecoded), "a b");
    // The test sets no content type itself; it comes from withJson().
    EXPECT_EQ(got.headers.value("content-type"), "application/json");
    EXPECT_EQ(got.headers.value("accept"), "application/json");
    EXPECT_EQ(got.body, R"({"k":"v"})");
}

// Each failure is reported with the kind that says what happened.
TEST_F(HttpClientTest, FailureKinds)
{
    backend.on("GET", "/hang", FakeAnswer::hanging());
    backend.on("POST", "/hang", FakeAnswer::hanging());
    // The head and "part" arrive and then nothing follows, so the receive limit has to cover a
    // pause inside the body as well as the wait for the first byte.
    backend.on("GET", "/slow-body", [] { FakeAnswer a = FakeAnswer::text("part"); a.chunkedWithoutLength = true; return a; }());
    backend.on("GET", "/close", FakeAnswer::closing());
    backend.on("GET", "/error", FakeAnswer::json(R"({"detail":"boom"})", 500));
    // Gives an origin whose port nobody listens on, so connecting fails at once instead of running
    // into a limit.
    FakeBackend refused;
    refused.refuse();
    FakeBackend untrusted({.tls = FakeTls::untrusted});
    // The route is there so that a client which accepted the certificate would get a proper
    // answer, and the case would fail visibly.
    untrusted.on("GET", "/x", FakeAnswer::text("secret"));
    SilentServer silent;
    ClosingServer closing;
    FakeBackend secure({.tls = FakeTls::trusted});
    // The plain and the TLS backend get the same routes, so a row switches between them by its
    // origin alone.
    for (FakeBackend* b : {&backend, &secure}) {
        b->on("GET", "/warm", FakeAnswer::text("ok"));
        b->on("POST", "/hang", FakeAnswer::hanging());
        b->on("DELETE", "/hang", FakeAnswer::hanging());
    }

    struct Case {
        const char* name;
        QUrl url;
        // Holds the body itself, not a number. When it is empty, the request is built without a
        // body.
        QByteArray uploadSize; // a body this large, sent to a server that never reads
        HttpErrorKind kind;
        // Used only by rows without an upload; a row with one is sent as POST whatever stands
        // here.
        QByteArray method = "GET";
        bool keptAlive = false; // sent on a connection that an earlier request opened
    };
    // The dividing line is whether the request went out: a close during the TLS handshake is a
    // connectionError, a close after sending is `unknown`. The body-less POST and DELETE rows
    // check that a request with nothing to upload still ends in the connect or receive phase and
    // not as a sendTimeout. The upload is 64 << 20 = 67,108,864 bytes, meant to be far more than
    // the socket buffers take, so that sending really stalls.
    const std::vector<Case> cases{
        {"server accepts and never answers", QUrl(backend.origin() + "/hang"), {}, HttpErrorKind::receiveTimeout},
        {"body-less POST never answered", QUrl(backend.origin() + "/hang"), {}, HttpErrorKind::receiveTimeout, "POST"},
        {"answer stalls half way", QUrl(backend.origin() + "/slow-body"), {}, HttpErrorKind::receiveTimeout},
        {"TLS handshake never completes", silent.url("https"), {}, HttpErrorKind::connectionTimeout},
        {"body-less DELETE, TLS handshake never completes", silent.url("https"), {}, HttpErrorKind::connectionTimeout, "DELETE"},
        {"body-less POST over TLS never answered", QUrl(secure.origin() + "/hang"), {}, HttpErrorKind::receiveTimeout, "POST"},
        {"body-less DELETE on a kept-alive connection never answered", QUrl(backend.origin() + "/hang"), {},
         HttpErrorKind::receiveTimeout, "DELETE", true},
        {"body-less POST on a kept-alive TLS connection never answered", QUrl(secure.origin() + "/hang"), {},
         HttpErrorKind::receiveTimeout, "POST", true},
        {"upload never drains", silent.url("http"), QByteArray(64 << 20, 'x'), HttpErrorKind::sendTimeout},
        {"connection refused", QUrl(refused.origin() + "/x"), {}, HttpErrorKind::connectionError},
        {"closed during the TLS handshake", closing.url("https"), {}, HttpErrorKind::connectionError},
        {"body-less POST closed during the TLS handshake", closing.url("https"), {}, HttpErrorKind::connectionError, "POST"},
        {"closed after the request went out", QUrl(backend.origin() + "/close"), {}, HttpErrorKind::unknown},
        {"status 500", QUrl(backend.origin() + "/error"), {}, HttpErrorKind::badResponse},
        {"untrusted certificate", QUrl(untrusted.origin() + "/x"), {}, HttpErrorKind::badCertificate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new client for each row: the limits depend on the expected kind, and no connection
        // left by an earlier row can be reused.
        HttpClient client(limitsFor(c.kind));
        // Opens the connection the real request then reuses. resolved() keeps scheme, host and
        // port and replaces the path, so "/hang" on the TLS backend becomes "/warm" on the same
        // one. The client's short limit applies to this request too.
        if (c.keptAlive)
            runTask(client.send(HttpRequest::get(c.url.resolved(QUrl("/warm")))));
        HttpRequest request = c.uploadSize.isEmpty() ? HttpRequest::make(c.method, c.url)
                                                     : HttpRequest::post(c.url).withBody(c.uploadSize, "application/octet-stream");
        const HttpError e = failureOf(client, request);
        EXPECT_EQ(e.kind, c.kind) << e.text().toStdString();
        // Only an answer with a failing status carries a response; for the other kinds no complete
        // answer exists to attach.
        EXPECT_EQ(e.response.has_value(), c.kind == HttpErrorKind::badResponse);
    }
    EXPECT_TRUE(untrusted.requests().isEmpty()); // nothing was sent over the unverified connection
}

// An error status must not cost the caller the body: a 404 is decoded by its content type just
// like a successful answer.
TEST_F(HttpClientTest, BadResponseCarriesTheDecodedAnswer)
{
    backend.on("GET", "/missing", FakeAnswer::json(R"({"detail":"nope"})", 404));
    HttpClient client;
    const HttpError e = failureOf(client, HttpRequest::get(QUrl(backend.origin() + "/missing")));
    // Checked with ASSERT because the lines below dereference the optional.
    ASSERT_TRUE(e.response);
    EXPECT_EQ(e.response->statusCode, 404);
    EXPECT_EQ(e.response->jsonObject().value("detail").toString(), "nope");
    EXPECT_FALSE(e.text().contains(backend.origin())); // the error text carries no URL
}

TEST_F(HttpClientTest, CancelIsNotATimeout)
{
    backend.on("GET", "/hang", FakeAnswer::hanging());
    // At 5 s each, the limits stay well out of the way, so the cancel is what ends the request.
    HttpClient client(shortLimits(5s, 5s, 5s));

    // Shared by the test and the request: the test can still cancel after failureOf has taken its
    // own copy of the request.
    auto token = std::make_shared<HttpCancelToken>();
    HttpRequest request = HttpRequest::get(QUrl(backend.origin() + "/hang"));
    request.cancelToken = token;
    // Cancelled once the request is at the server, well before any time limit.
    QObject::connect(&backend, &FakeBackend::requestReceived, token.get(), [token] { token->cancel(); });
    EXPECT_EQ(failureOf(client, request).kind, HttpErrorKind::cancel);

    // A token cancelled before the send ends the request without a connection.
    const int before = backend.connectionCount();
    // Reuses the same request on purpose: its token stays cancelled, so a second send has to fail
    // up front.
    EXPECT_EQ(failureOf(client, request).kind, HttpErrorKind::cancel);
    EXPECT_EQ(backend.connectionCount(), before);
}

// A request cancelled while Qt is failing it (here: from its reply's own error, which comes
// before the reply's end) ends once: its reply is not aborted on top of its own failure, which
// Qt would report as "QNetworkReplyImplPrivate::error: Internal problem, this method must only
// be called once."
TEST_F(HttpClientTest, ARequestCancelledAsItFailsEndsOnce)
{
    // Created before the client, so it also catches a message Qt prints while the request is being
    // set up.
    QtMessageCapture qt;
    backend.refuse();
    HttpClient client;
    auto token = std::make_shared<HttpCancelToken>();
    HttpRequest request = HttpRequest::get(QUrl(backend.origin() + "/x"));
    request.cancelToken = token;
    // Written by the coroutine below. It stays empty until the send has ended, which is what the
    // wait checks.
    std::optional<HttpErrorKind> outcome;
    spawn([&]() -> QCoro::Task<> {
        try {
            co_await client.send(request);
        } catch (const HttpError& e) {
            outcome = e.kind;
        }
    });
    // The reply must exist by now, so the send has to run up to its first suspension inside
    // spawn(). The connect below then happens before the event loop can deliver the reply's error.
    // The reply is found as a child of its network manager.
    const QList<QNetworkReply*> replies = client.network().findChildren<QNetworkReply*>();
    ASSERT_EQ(replies.size(), 1);
    QObject::connect(replies.first(), &QNetworkReply::errorOccurred, token.get(), [token] { token->cancel(); });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    // The port refuses, so the plain outcome would be connectionError; a cancel that arrives
    // during the failure takes precedence.
    EXPECT_EQ(*outcome, HttpErrorKind::cancel);
    EXPECT_FALSE(qt.contains(QStringLiteral("must only be called once"))) << qt.text();
}

// The counterpart of the untrusted-certificate case: it shows that the client refuses that server
// for its certificate and not because TLS fails in general.
TEST_F(HttpClientTest, TrustedTlsWorks)
{
    FakeBackend secure({.tls = FakeTls::trusted});
    secure.on("GET", "/healthcheck", FakeAnswer::text("ok"));
    HttpClient client;
    EXPECT_EQ(runTask(client.send(HttpRequest::get(QUrl(secure.origin() + "/healthcheck")))).text(), "ok");
}

TEST_F(HttpClientTest, RedirectsAreFollowedForGetOnlyAndNeverDownToHttp)
{
    FakeBackend secure({.tls = FakeTls::trusted});
    // A relative target, which the client has to resolve against the address it asked.
    backend.on("GET", "/old", FakeAnswer::redirect("/new", 307));
    backend.on("POST", "/old", FakeAnswer::redirect("/new", 307));
    backend.on("GET", "/new", FakeAnswer::text("moved here"));
    // The target is an absolute address on the plain backend, so following it would leave TLS.
    secure.on("GET", "/down", FakeAnswer::redirect(backend.origin() + "/new"));
    HttpClient client;

    HttpResponse r = runTask(client.send(HttpRequest::get(QUrl(backend.origin() + "/old"))));
    EXPECT_EQ(r.text(), "moved here");
    // realUrl is the address that finally answered, not the one that was asked for.
    EXPECT_EQ(r.realUrl.path(), "/new");

    const HttpError post = failureOf(client, HttpRequest::post(QUrl(backend.origin() + "/old")));
    EXPECT_EQ(post.kind, HttpErrorKind::badResponse);
    EXPECT_EQ(post.response->statusCode, 307);
    // The one request is the GET followed above; the POST added none. Its 307 went back to the
    // caller as a badResponse.
    EXPECT_EQ(backend.requestsTo("/new").size(), 1);

    // Only the fact that it fails is checked here, not the kind. The count below shows that the
    // plain address was not asked.
    failureOf(client, HttpRequest::get(QUrl(secure.origin() + "/down")));
    EXPECT_EQ(backend.requestsTo("/new").size(), 1);
}

namespace {
// Records every hook call; on a connection error re-sends a copy of the request to `spare`.
struct Recorder : HttpInterceptor {
    QString name;
    // Not owned: the list has to outlive the interceptor and the client that holds it.
    QStringList* events;
    // Null means that the interceptor only records. When it is set, `spare` must be an origin that
    // accepts connections, because the re-sent request comes through this hook again.
    HttpClient* client = nullptr;
    QString spare;

    Recorder(QString n, QStringList* e) : name(std::move(n)), events(e) {}

    QCoro::Task<HttpRequest> onRequest(HttpRequest r) override
    {
        *events << name + " request " + r.url.path();
        // With the name "A" this sends "x-A"; the test finds it at the backend as "x-a", since
        // header names ignore case.
        r.setHeader("x-" + name.toUtf8(), "1");
        co_return r;
    }
    QCoro::Task<HttpResponse> onResponse(HttpResponse r) override
    {
        *events << name + " response " + QString::number(r.statusCode);
        co_return r;
    }
    // resolve() turns the failure into a success with the given response, while next() hands the
    // error on along the chain.
    QCoro::Task<HttpErrorOutcome> onError(HttpError e) override
    {
        *events << name + " error " + httpErrorKindName(e.kind);
        if (client && e.kind == HttpErrorKind::connectionError) {
            HttpRequest copy = e.request;
            QUrl url = copy.url;
            // Only the port changes, as both servers run on the same loopback host. Path, query
            // and the headers set by onRequest stay in the copy.
            url.setPort(QUrl(spare).port());
            copy.url = url;
            // If the second attempt fails too, its error is dropped and the caller gets the first
            // one through next().
            try {
                co_return HttpErrorOutcome::resolve(co_await client->send(copy));
            } catch (const HttpError&) {
            }
        }
        co_return HttpErrorOutcome::next(std::move(e));
    }
};
} // namespace

TEST_F(HttpClientTest, InterceptorChainRunsInOrderAndCanResolveWithAResentCopy)
{
    FakeBackend dead;
    dead.refuse();
    backend.on("GET", "/data", FakeAnswer::json("[1]"));
    QStringList events;
    HttpClient client;
    auto first = std::make_shared<Recorder>("A", &events);
    auto second = std::make_shared<Recorder>("B", &events);
    // A plain pointer, because the client holds the interceptor through a shared_ptr; an owning
    // pointer back would keep both alive for good.
    second->client = &client;
    second->spare = backend.origin();
    client.addInterceptor(first);
    client.addInterceptor(second);

    HttpResponse r = runTask(client.send(HttpRequest::get(QUrl(dead.origin() + "/data?q=1"))));
    EXPECT_EQ(r.jsonArray().size(), 1);
    // The re-sent copy passes through the whole chain again, hence the second pair of request
    // entries. The response entries appear once: resolving the first request does not run its
    // response hooks on top of those of the copy. Errors visit the interceptors in the same order
    // as requests, A before B.
    EXPECT_EQ(events, (QStringList{"A request /data", "B request /data", "A error connectionError", "B error connectionError",
                                   "A request /data", "B request /data", "A response 200", "B response 200"}));
    // The dead server got nothing, so this one request is the copy, with its query and header
    // intact.
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(backend.requests().first().query.queryItemValue("q"), "1");
    EXPECT_EQ(backend.requests().first().headers.value("x-a"), "1");
}

TEST_F(HttpClientTest, DownloadWritesTheFileAndReportsProgress)
{
    QTemporaryDir dir;
    const QByteArray payload(300'000, 'z');
    backend.on("GET", "/file", [payload] { FakeAnswer a = FakeAnswer::text(payload); a.contentType = "application/octet-stream"; return a; }());
    HttpClient client;
    qint64 lastReceived = 0, lastTotal = 0;
    // "sub" does not exist in the temporary directory, so the download has to create it.
    const QString path = dir.filePath("sub/file.bin");
    HttpResponse r = runTask(client.download(HttpRequest::get(QUrl(backend.origin() + "/file")), path,
                                             [&](qint64 received, qint64 total) { lastReceived = received; lastTotal = total; }));
    EXPECT_EQ(r.statusCode, 200);
    // The content went to the file and is not kept in memory as well.
    EXPECT_EQ(r.body.kind, HttpBody::Kind::none);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), payload);
    // The last progress call must report the end state, so a progress display driven by it reaches
    // its full length.
    EXPECT_EQ(lastReceived, payload.size());
    EXPECT_EQ(lastTotal, payload.size());
}

TEST_F(HttpClientTest, FailedDownloadsLeaveNoFile)
{
    QTemporaryDir dir;
    // Sends some bytes and then goes quiet, so the download has begun and there can be partial
    // data to remove.
    backend.on("GET", "/stalls", [] { FakeAnswer a = FakeAnswer::text("first part"); a.chunkedWithoutLength = true; return a; }());
    backend.on("GET", "/gone", FakeAnswer::json(R"({"detail":"gone"})", 404));
    HttpClient client; // no limits of its own: the stall timeout still ends the download

    struct Case {
        const char* path;
        HttpErrorKind kind;
        std::chrono::milliseconds stallTimeout; // short only where the stall is the point
    };
    for (const Case& c : {Case{"/stalls", HttpErrorKind::receiveTimeout, 300ms}, Case{"/gone", HttpErrorKind::badResponse, 30s}}) {
        SCOPED_TRACE(c.path);
        // Set before the download starts. 300 ms ends the stalled one quickly; at 30 s the timeout
        // cannot be what ends the 404 case.
        timings().downloadStallTimeout = c.stallTimeout;
        const QString path = dir.filePath(QStringLiteral("out.bin"));
        try {
            runTask(client.download(HttpRequest::get(QUrl(backend.origin() + c.path)), path));
            ADD_FAILURE() << "the download succeeded";
        } catch (const HttpError& e) {
            EXPECT_EQ(e.kind, c.kind);
            // Only the 404 has a response. Its body is decoded for the caller and not written to
            // the destination file.
            if (e.response) {
                EXPECT_EQ(e.response->jsonObject().value("detail").toString(), "gone");
            }
        }
        EXPECT_FALSE(QFile::exists(path));
        // Looking through the directory also catches partial data left under another name than the
        // requested one.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
    }
}

// Qt's HTTP/1 channel sends a request again by itself when the connection closes before an
// answer; the server may already have acted on it, so only GET and HEAD may go twice. The close
// is reported as such: the request went out, so it is not a connection error.
TEST_F(HttpClientTest, ARequestThatIsNotGetOrHeadReachesTheServerOnceWhenItClosesWithoutAnswer)
{
    FakeBackend secure({.tls = FakeTls::trusted});
    struct Case {
        const char* name;
        QByteArray method;
        QByteArray body;
        bool tls = false;
        bool keptAlive = false; // sent on a connection that an earlier request opened
    };
    // Covers methods with and without a body, plain and TLS, new and kept-alive connections, as
    // the rule must hold in each of these combinations.
    const std::vector<Case> cases{
        {"POST with a body", "POST", R"({"amount":5})"},
        {"POST without a body", "POST", {}},
        {"PUT", "PUT", "new value"},
        {"DELETE", "DELETE", {}},
        {"PATCH", "PATCH", R"({"a":1})"},
        {"POST without a body, kept-alive connection", "POST", {}, false, true},
        {"DELETE over TLS", "DELETE", {}, true},
        {"POST with a body over TLS, kept-alive connection", "POST", "x", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBackend& server = c.tls ? secure : backend;
        // The row's position makes the path unique: "PUT" is the third row and gets "/close/2".
        // The backends live through all rows, so with a shared path the count below would include
        // earlier requests. `c` has to be a reference into the vector for the subtraction to work.
        const QString path = QStringLiteral("/close/%1").arg(&c - cases.data());
        server.on(QString::fromLatin1(c.method), path, FakeAnswer::closing());
        server.on("GET", "/warm", FakeAnswer::text("ok"));
        HttpClient client(shortLimits(2s, 2s, 2s)); // a fresh pool: Qt sends again on a new connection
        if (c.keptAlive) {
            runTask(client.send(HttpRequest::get(QUrl(server.origin() + "/warm"))));
        }
        HttpRequest request = HttpRequest::make(c.method, QUrl(server.origin() + path));
        // withBody() is skipped for an empty body, so these rows send a request that never had one
        // and not one with an empty upload.
        if (!c.body.isEmpty())
            request = std::move(request).withBody(c.body, "application/json");
        const HttpError e = failureOf(client, request);
        EXPECT_EQ(e.kind, HttpErrorKind::unknown) << e.text().toStdString();
        EXPECT_EQ(settledRequestsTo(server, path), 1);
        // value(0) gives a default entry when nothing arrived, so a wrong count shows up as a
        // failed check and not as a crash.
        EXPECT_EQ(server.requestsTo(path).value(0).body, c.body);
    }
}

TEST_F(HttpClientTest, BodiesArriveWholeWithTheirLength)
{
    backend.on("POST", "/upload", FakeAnswer::json("{}"));
    backend.on("PUT", "/upload", FakeAnswer::json("{}"));
    backend.on("DELETE", "/upload", FakeAnswer::json("{}"));
    struct Case {
        QByteArray method;
        QByteArray body;
    };
    // 3 << 20 is 3,145,728 bytes. The pattern repeats every 251 bytes, which divides no power of
    // two: a lost or doubled block of 4096 bytes shifts it by 80 places and shows in the
    // comparison.
    QByteArray large(3 << 20, '\0');
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 7 % 251);
    const std::vector<Case> cases{{"POST", "small"}, {"POST", {}}, {"DELETE", {}}, {"PUT", large}};
    HttpClient client(shortLimits(5s, 5s, 5s));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method.toStdString() + " of " + std::to_string(c.body.size()) + " bytes");
        // The client and the backend serve all rows, so the record is emptied to let the size
        // check below mean this row alone.
        backend.clearRequests();
        HttpRequest request = HttpRequest::make(c.method, QUrl(backend.origin() + "/upload"));
        if (!c.body.isEmpty())
            request = std::move(request).withBody(c.body, "application/octet-stream");
        EXPECT_EQ(runTask(client.send(request)).statusCode, 200);
        ASSERT_EQ(backend.requests().size(), 1);
        const FakeRequest& got = backend.requests().first();
        EXPECT_EQ(got.method, QString::fromLatin1(c.method));
        // Body-less requests are included: POST and DELETE without a body must announce a length
        // of 0 and not leave the header out.
        EXPECT_EQ(got.headers.value("content-length"), QByteArray::number(c.body.size()));
        EXPECT_FALSE(got.headers.contains("transfer-encoding"));
        EXPECT_EQ(got.body.size(), c.body.size());
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both bodies, up to 3 MiB each,
        // when they differ.
        EXPECT_TRUE(got.body == c.body);
    }
}

TEST_F(HttpClientTest, AnswersLargerThanTheRequestsLimitFailWithoutTheirBody)
{
    constexpr qint64 limit = 64 * 1024;
    // Parts of 16 KiB until `bytes`; announced: the Content-Length, or -1 for none.
    auto streamed = [](qint64 bytes, qint64 announced) {
        // Starts from an empty text answer and adds whole parts only: limit * 16 gives 64 of them,
        // the limit itself gives 4. A size that is no multiple of 16 KiB would be rounded up.
        FakeAnswer a = FakeAnswer::text({});
        for (qint64 sent = 0; sent < bytes; sent += 16 * 1024)
            a.parts << QByteArray(16 * 1024, 'x');
        // The pause spreads the parts out, so the client meets the limit while the answer is still
        // arriving.
        a.partDelayMs = 5;
        a.announcedLength = announced;
        return a;
    };
    struct Case {
        const char* name;
        FakeAnswer answer;
        bool download;
        bool fails;
    };
    // The limit is inclusive: 65,536 bytes pass and 65,537 fail. It also goes before the status,
    // so the 500 with 131,072 bytes ends as an oversized answer and not as a badResponse.
    const std::vector<Case> cases{
        {"announced length past the limit", FakeAnswer::text(QByteArray(limit + 1, 'x')), false, true},
        {"exactly the limit", FakeAnswer::text(QByteArray(limit, 'x')), false, false},
        {"streamed without a length, past the limit", streamed(limit * 16, -1), false, true},
        {"streamed without a length, exactly the limit", streamed(limit, -1), false, false},
        {"error answer past the limit", FakeAnswer::json(QByteArray(limit * 2, ' '), 500), false, true},
        {"download past the limit", streamed(limit * 16, limit * 16), true, true},
    };
    QTemporaryDir dir;
    // One client for all rows, so the requests after a broken-off answer also show that the client
    // is still usable.
    HttpClient client(shortLimits(5s, 5s, 5s));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the answer of the row before under the same path.
        backend.on("GET", "/big", c.answer);
        HttpRequest request = HttpRequest::get(QUrl(backend.origin() + "/big"));
        request.maxBodyBytes = limit;
        const QString path = dir.filePath(QStringLiteral("big.bin"));
        try {
            const HttpResponse r = runTask(c.download ? client.download(request, path) : client.send(request));
            EXPECT_FALSE(c.fails);
            // The rows that succeed are the ones with exactly `limit` bytes, so one comparison
            // serves both.
            EXPECT_EQ(r.rawBody.size(), limit);
        } catch (const HttpError& e) {
            EXPECT_TRUE(c.fails) << e.text().toStdString();
            EXPECT_EQ(e.kind, HttpErrorKind::unknown);
            EXPECT_EQ(e.message, QStringLiteral("the answer is larger than 65536 bytes"));
            EXPECT_FALSE(e.response.has_value());
        }
        // Matters for the download row, whose partial file must be gone; the other rows do not
        // write to this path.
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(HttpClientTest, EveryRequestHasItsClientsBoundUnlessItSetsItsOwn)
{
    // The answers announce one byte past what is tested and hold their connection open.
    auto announced = [](qint64 length) {
        FakeAnswer a = FakeAnswer::text({});
        // One byte is all that gets sent, so the failure has to come from the announced length. A
        // client that counted received bytes would wait and end in a receiveTimeout instead.
        a.parts << QByteArray("x");
        a.announcedLength = length;
        return a;
    };
    constexpr qint64 standard = HttpClientOptions::kDefaultMaxBodyBytes;
    backend.on("GET", "/past-default", announced(standard + 1));
    backend.on("GET", "/past-1k", announced(1025));
    backend.on("GET", "/whole", FakeAnswer::text(QByteArray(2048, 'y')));
    struct Case {
        const char* name;
        // Without a value the client has no bound at all.
        std::optional<qint64> clientBound;
        // Without a value the client's bound applies; with one it replaces that bound, whether
        // larger or smaller.
        std::optional<qint64> requestBound;
        const char* path;
        QString failure; // empty: succeeds
    };
    const QString larger = QStringLiteral("the answer is larger than %1 bytes");
    // "/whole" is 2048 bytes: too large for a bound of 1024, from the client or the request, but
    // fine when the request's 4096 overrides the client's 1024.
    const std::vector<Case> cases{
        {"the default bound", standard, std::nullopt, "/past-default", larger.arg(standard)},
        {"the client's own bound", 1024, std::nullopt, "/past-1k", larger.arg(1024)},
        {"the client's bound on a whole answer", 1024, std::nullopt, "/whole", larger.arg(1024)},
        {"the request's bound before the client's", 1024, 4096, "/whole", {}},
        {"a smaller bound of the request", std::nullopt, 1024, "/whole", larger.arg(1024)},
        {"a client without a bound", std::nullopt, std::nullopt, "/whole", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpClientOptions options = shortLimits(5s, 5s, 5s);
        // The default row leaves the option untouched, so it tests the value a new
        // HttpClientOptions brings along and not one that the test assigned.
        if (c.clientBound != standard)
            options.maxBodyBytes = c.clientBound;
        HttpClient client(options);
        HttpRequest request = HttpRequest::get(QUrl(backend.origin() + c.path));
        request.maxBodyBytes = c.requestBound;
        if (c.failure.isEmpty()) {
            // Every row that succeeds asks for "/whole", hence the fixed size.
            EXPECT_EQ(runTask(client.send(request)).rawBody.size(), 2048);
        } else {
            const HttpError e = failureOf(client, request);
            EXPECT_EQ(e.kind, HttpErrorKind::unknown);
            EXPECT_EQ(e.message, c.failure);
        }
    }
    EXPECT_EQ(HttpClientOptions().maxBodyBytes, standard);
}

TEST_F(HttpClientTest, AHeadOnlyRequestEndsAtTheFinalAnswersHead)
{
    // A page that never ends: only its head is ever needed.
    FakeAnswer endless = FakeAnswer::text({});
    endless.parts << QByteArray(1000, 'p');
    // Only 1000 of these bytes are sent, so waiting for the whole body would never finish.
    endless.announcedLength = 1'000'000'000;
    FakeAnswer failing = endless;
    failing.status = 503;
    backend.on("GET", "/page", endless);
    backend.on("GET", "/down", failing);
    backend.on("GET", "/moved", FakeAnswer::redirect("/page"));
    // The receive limit of 600 s is far beyond the 10 s that runTask allows below, so a timeout
    // cannot end the request in place of the head.
    HttpClient client(shortLimits(5s, 5s, 600s));
    // "/moved" checks that the head of the redirect does not count as the final one: the request
    // must go on to "/page" and end there.
    for (const char* path : {"/page", "/moved"}) {
        SCOPED_TRACE(path);
        HttpRequest request = HttpRequest::get(QUrl(backend.origin() + path));
        request.headOnly = true;
        const HttpResponse r = runTask(client.send(request), 10'000);
        EXPECT_EQ(r.statusCode, 200);
        EXPECT_EQ(r.realUrl, QUrl(backend.origin() + "/page"));
        EXPECT_TRUE(r.rawBody.isEmpty());
    }
    HttpRequest down = HttpRequest::get(QUrl(backend.origin() + "/down"));
    down.headOnly = true;
    // The status is judged from the head alone, so a 503 is reported although its body never
    // completes.
    const HttpError e = failureOf(client, down);
    EXPECT_EQ(e.kind, HttpErrorKind::badResponse);
    ASSERT_TRUE(e.response.has_value());
    EXPECT_EQ(e.response->statusCode, 503);
    // Each request hung up once it had its head.
    EXPECT_TRUE(waitUntil([&] { return backend.openStreams() == 0; }, 10'000));
}

TEST_F(HttpClientTest, EndingAllTransfersResumesEveryCallerBeforeItReturns)
{
    backend.on("GET", "/hang", FakeAnswer::hanging());
    const QUrl hang(backend.origin() + "/hang");
    // The coroutines write here through a reference, in the order in which they finish. The
    // closure `probe` is a named variable for a similar reason: a coroutine lambda uses its
    // captures through the closure, which must outlive it.
    std::vector<QString> ends;
    // A caller as the domain race leaves it: nobody awaits it, and it alone holds its client.
    // One of them tries again after its failure.
    const auto probe = [&](std::shared_ptr<HttpClient> client, int attempts) -> QCoro::Task<> {
        QStringList kinds;
        // With two attempts the second send starts straight after the first was cancelled, while
        // endAllTransfers() is still running.
        while (kinds.size() < attempts) {
            try {
                co_await client->send(HttpRequest::get(hang));
                kinds << "answered";
            } catch (const HttpError& e) {
                kinds << httpErrorKindName(e.kind);
            }
        }
        ends.push_back(kinds.join(", "));
    };
    auto shared = std::make_shared<HttpClient>(shortLimits(60s, 60s, 60s));
    // Watches the shared client without keeping it alive, to see at the end whether its callers
    // let go of it.
    const std::weak_ptr<HttpClient> watched = shared;
    runDetached(probe(shared, 1));
    runDetached(probe(shared, 2));
    runDetached(probe(std::make_shared<HttpClient>(shortLimits(60s, 60s, 60s)), 1));
    // Gives up the test's own reference, leaving the two running callers as the only owners.
    shared.reset();
    // Waits until all three requests hang at the server, so that each caller is suspended in its
    // send.
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("/hang").size() == 3; }, 10000));

    // No event loop runs between this call and the checks, so everything they expect must have
    // happened before it returns.
    HttpClient::endAllTransfers();
    const QString cancel = httpErrorKindName(HttpErrorKind::cancel);
    // The caller that tries again comes last although it was started second: its second send is
    // cancelled only after the two single attempts, one of them on another client, have ended.
    EXPECT_EQ(ends, (std::vector<QString>{cancel, cancel, cancel + ", " + cancel}));
    // Both callers have finished and released their copies, so the client was destroyed during the
    // call, from within its own transfers.
    EXPECT_TRUE(watched.expired());
}
