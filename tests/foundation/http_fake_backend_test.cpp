// The fake backend's own behaviour that later tests rely on: web sockets on the HTTP port,
// wildcard routes and several instances side by side.

#include "async_test.h"
#include "fake_backend.h"
#include "foundation/http/http_client.h"

#include <QWebSocket>
#include <gtest/gtest.h>

// Checks the scripted server that the HTTP tests lean on, using a real web socket and a real
// HttpClient. One test keeps a socket open while plain requests run on the same port; the other
// closes and reopens an instance next to a second one.
TEST(FakeBackendTest, UpgradesToAWebSocketOnTheSamePort)
{
    FakeBackend backend;
    backend.on("GET", "/contacts/*", FakeAnswer::json(R"({"source_id":"s"})"));
    backend.setWebSocketGreeting({R"({"type":"welcome"})"});
    backend.setWebSocketReplies([](const QString& text) { return QStringList{QStringLiteral("echo ") + text}; });

    QWebSocket client;
    QStringList received;
    QObject::connect(&client, &QWebSocket::textMessageReceived, [&](const QString& t) { received << t; });
    client.open(QUrl(backend.origin().replace("http", "ws") + "//cable"));
    // The greeting comes unasked, so its arrival also proves that the upgrade is complete before
    // anything is sent.
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received.first(), R"({"type":"welcome"})");

    client.sendTextMessage("subscribe");
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received.last(), "echo subscribe");
    EXPECT_EQ(backend.webSocketMessages(), QStringList{"subscribe"});

    backend.sendWebSocketText("pushed");
    ASSERT_TRUE(waitUntil([&] { return received.size() == 3; }));
    EXPECT_EQ(received.last(), "pushed");
    // The upgrade request is recorded like any other, and as the first one.
    ASSERT_FALSE(backend.requests().isEmpty());
    EXPECT_EQ(backend.requests().first().path, "//cable");

    // Plain requests keep working beside the socket, and "*" matches one segment only.
    HttpClient http;
    EXPECT_EQ(runTask(http.send(HttpRequest::get(QUrl(backend.origin() + "/contacts/42")))).statusCode, 200);
    try {
        runTask(http.send(HttpRequest::get(QUrl(backend.origin() + "/contacts/42/more"))));
        ADD_FAILURE();
    } catch (const HttpError& e) {
        EXPECT_EQ(e.response->statusCode, 404);
    }

    backend.closeWebSockets();
    EXPECT_TRUE(waitUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
}

TEST(FakeBackendTest, RefusedInstanceReopensOnItsPort)
{
    FakeBackend a, b;
    EXPECT_NE(a.port(), b.port());
    // Saved beforehand, since the instance stops listening in between and must come back under the
    // address its clients already know.
    const quint16 port = a.port();
    a.refuse();
    EXPECT_FALSE(a.isListening());
    ASSERT_TRUE(a.listen());
    EXPECT_EQ(a.port(), port);
}
