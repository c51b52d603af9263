#pragma once
// What lives in the process while a test runs: every QObject made or destroyed on any thread
// while a LiveObjects is installed (also those without a parent), counted as timers and
// animations, and the receivers connected to an object's signal. For tests that check that
// repeating a user's action leaves nothing running or connected behind.

#include <QAbstractAnimation>
#include <QMetaMethod>
#include <QObject>
#include <QThread>
#include <QTimeLine>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <mutex>
#include <ostream>
#include <set>

// Qt's object hooks (the table debuggers and inspectors use): called from every QObject's
// constructor and destructor.
extern "C" Q_DECL_IMPORT quintptr qtHookData[];

// Every QObject alive while it is installed, also those without a parent.
class LiveObjects {
public:
    LiveObjects()
    {
        const std::lock_guard lock(mutex_);
        current = this;
        previousAdd_ = qtHookData[kAddQObject];
        previousRemove_ = qtHookData[kRemoveQObject];
        qtHookData[kAddQObject] = reinterpret_cast<quintptr>(&added);
        qtHookData[kRemoveQObject] = reinterpret_cast<quintptr>(&removed);
    }
    ~LiveObjects()
    {
        const std::lock_guard lock(mutex_);
        qtHookData[kAddQObject] = previousAdd_;
        qtHookData[kRemoveQObject] = previousRemove_;
        current = nullptr;
    }

    struct Count {
        int timers = 0;        // QTimer objects
        int activeTimers = 0;  // of them running
        int animations = 0;    // QAbstractAnimation and QTimeLine objects
        int runningAnimations = 0;
        bool operator==(const Count&) const = default;
    };
    // Of the objects of one thread when it is given (their time is that thread's own).
    Count count(const QThread* thread = nullptr) const
    {
        Count c;
        const std::lock_guard lock(mutex_);
        for (QObject* o : objects_) {
            if (thread && o->thread() != thread)
                continue;
            if (auto* t = qobject_cast<QTimer*>(o)) {
                ++c.timers;
                c.activeTimers += t->isActive();
            } else if (auto* a = qobject_cast<QAbstractAnimation*>(o)) {
                ++c.animations;
                c.runningAnimations += a->state() == QAbstractAnimation::Running;
            } else if (auto* l = qobject_cast<QTimeLine*>(o)) {
                ++c.animations;
                c.runningAnimations += l->state() == QTimeLine::Running;
            }
        }
        return c;
    }
    // The objects of one thread: only that thread may use them afterwards, as another thread
    // may destroy its own at any time. A thread's objects leave the threads out: a thread pool
    // starts and retires its threads at its own pace, as many as its jobs overlap.
    std::set<QObject*> objects(const QThread* thread) const
    {
        const std::lock_guard lock(mutex_);
        std::set<QObject*> out;
        std::copy_if(objects_.begin(), objects_.end(), std::inserter(out, out.end()),
                     [thread](QObject* o) { return o->thread() == thread && !qobject_cast<QThread*>(o); });
        return out;
    }
    int objectCount(const QThread* thread = nullptr) const
    {
        const std::lock_guard lock(mutex_);
        return int(std::count_if(objects_.begin(), objects_.end(),
                                 [thread](QObject* o) { return !thread || (o->thread() == thread && !qobject_cast<QThread*>(o)); }));
    }

private:
    static constexpr int kAddQObject = 3;
    static constexpr int kRemoveQObject = 4;
    static inline LiveObjects* current = nullptr;
    // Objects are made and destroyed on other threads too (the thread pool, the database's).
    static void added(QObject* o)
    {
        const std::lock_guard lock(mutex_);
        if (current)
            current->objects_.insert(o);
    }
    static void removed(QObject* o)
    {
        const std::lock_guard lock(mutex_);
        if (current)
            current->objects_.erase(o);
    }

    static inline std::mutex mutex_;
    std::set<QObject*> objects_;
    quintptr previousAdd_;
    quintptr previousRemove_;
};

inline void PrintTo(const LiveObjects::Count& c, std::ostream* os)
{
    *os << c.timers << " timers (" << c.activeTimers << " active), " << c.animations << " animations (" << c.runningAnimations
        << " running)";
}

// How many receivers are connected to a signal of an object (QObject::receivers, which only the
// object's own class may call).
struct ReceiverCount : QObject {
    template <typename Signal>
    static int of(const QObject* object, Signal signal)
    {
        return (object->*&ReceiverCount::receivers)(QMetaMethod::fromSignal(signal).methodSignature().prepend('2').constData());
    }
};
