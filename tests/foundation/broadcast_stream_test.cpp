#include "async_test.h"

#include "foundation/core/async.h"
#include "foundation/core/broadcast_stream.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

TEST(BroadcastStream, EveryListenerHearsEachEventOnALaterTurnOfTheLoop)
{
    BroadcastStream<int> stream;
    QStringList heard;
    stream.add(1); // nobody listens: dropped
    auto a = stream.listen([&](int v) { heard << QStringLiteral("a%1").arg(v); });
    auto b = stream.listen([&](int v) { heard << QStringLiteral("b%1").arg(v); });

    stream.add(2);
    EXPECT_TRUE(heard.isEmpty()) << "delivered inside add()";
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(heard, QStringList({"a2", "b2"}));

    a.cancel();
    EXPECT_FALSE(a.isActive());
    stream.add(3);
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(heard, QStringList({"a2", "b2", "b3"}));
}

TEST(BroadcastStream, CloseDropsQueuedEventsAndAThrowingListenerIsReported)
{
    BroadcastStream<int> stream;
    QStringList heard;
    QStringList uncaught;
    auto previous = setUncaughtHandler([&](std::exception_ptr, const QString& where) { uncaught << where; });
    auto thrower = stream.listen([](int) { throw std::runtime_error("boom"); });
    auto listener = stream.listen([&](int v) { heard << QString::number(v); });

    stream.add(1);
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(heard, QStringList({"1"}));
    EXPECT_EQ(uncaught, QStringList({"broadcast_stream listener"}));

    stream.add(2);
    stream.close();
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(heard, QStringList({"1"}));
    EXPECT_FALSE(stream.listen([&](int) {}).isActive());
    setUncaughtHandler(previous);
}

} // namespace
