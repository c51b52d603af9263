#pragma once
// A stream of events with any number of listeners.
//
//   BroadcastStream<Message> stream;
//   auto subscription = stream.listen([](const Message& m) { ... });
//   stream.add(message);   // delivered later, on a turn of the event loop, never inside add()
//   subscription.cancel(); // this listener hears nothing more
//   stream.close();        // no listener hears anything more, queued events included
//
// An event added while nobody listens is dropped. A listener that throws is reported as an
// uncaught failure; the other listeners still hear the event. The stream must be used on the
// thread of the application object.

#include "foundation/core/async.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <functional>
#include <map>
#include <memory>
#include <vector>

template <typename T>
class BroadcastStream {
    struct Listeners {
        std::map<quint64, std::function<void(const T&)>> byId;
        quint64 nextId = 1;
        bool closed = false;
    };

public:
    class Subscription {
    public:
        Subscription() = default;
        void cancel()
        {
            if (auto listeners = listeners_.lock())
                listeners->byId.erase(id_);
            listeners_.reset();
        }
        bool isActive() const
        {
            auto listeners = listeners_.lock();
            return listeners && listeners->byId.count(id_) > 0;
        }

    private:
        friend class BroadcastStream;
        Subscription(std::weak_ptr<Listeners> listeners, quint64 id) : listeners_(std::move(listeners)), id_(id) {}
        std::weak_ptr<Listeners> listeners_;
        quint64 id_ = 0;
    };

    BroadcastStream() = default;
    BroadcastStream(const BroadcastStream&) = delete;
    BroadcastStream& operator=(const BroadcastStream&) = delete;

    // After close() the subscription is inactive and hears nothing.
    Subscription listen(std::function<void(const T&)> onEvent)
    {
        if (listeners_->closed)
            return {};
        const quint64 id = listeners_->nextId++;
        listeners_->byId.emplace(id, std::move(onEvent));
        return Subscription(listeners_, id);
    }

    void add(T event)
    {
        if (listeners_->closed || listeners_->byId.empty())
            return;
        std::weak_ptr<Listeners> weak = listeners_;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, event = std::move(event)] {
                auto listeners = weak.lock();
                if (!listeners)
                    return;
                // A listener may cancel others (or itself) or close the stream while it runs.
                const auto ids = [&] {
                    std::vector<quint64> out;
                    for (const auto& entry : listeners->byId)
                        out.push_back(entry.first);
                    return out;
                }();
                for (quint64 id : ids) {
                    if (listeners->closed)
                        return;
                    auto it = listeners->byId.find(id);
                    if (it == listeners->byId.end())
                        continue;
                    const auto onEvent = it->second;
                    guarded(QStringLiteral("broadcast_stream listener"), [&] { onEvent(event); });
                }
            },
            Qt::QueuedConnection);
    }

    void close()
    {
        listeners_->closed = true;
        listeners_->byId.clear();
    }

    bool isClosed() const { return listeners_->closed; }
    bool hasListeners() const { return !listeners_->byId.empty(); }

private:
    std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
};
