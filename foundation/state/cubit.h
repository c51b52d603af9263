#pragma once
// State holders.
//
// A holder is a subclass of Cubit<S> with Q_OBJECT (its meta-object gives the runtime class name
// the observer logs). Create holders with makeCubit<T>(...): it announces the creation to the
// global observer once the object is fully built, and the returned pointer closes the holder
// before deleting it.
//
// emit(next) replaces the state and signals stateChanged(), except that a state equal to the
// current one is dropped once something has been emitted. Whether a state type has value
// equality is declared beside the type, never inferred:
//   - scalars, enums, QString, QByteArray and std::optional of those compare by value;
//   - every record says so itself with `static constexpr bool kValueEquality = true|false;`
//     A record with kValueEquality = false passes every emit.
// update(change) is emit(copy) for a copy of the state that change(copy) has modified, under the
// same rules; it is the form for a setter that changes a field or two.
//
// Delivery: every emit that passes is one transition (previous, next). While stateChanged() is
// being delivered, transition() is the transition being delivered. A listener that emits
// inside its delivery does not interrupt it: the new transition is queued and delivered to
// every listener after the current one has reached all of them (first in, first out), so each
// listener sees every transition once, in order. state() is always the latest state.
//
// listen()/watch() in listen.h are the way widgets and other holders observe a holder.

#include "foundation/state/bloc_observer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QByteArray>

#include <deque>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace detail {
template <typename T> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};
template <typename> inline constexpr bool kAlwaysFalse = false;
} // namespace detail

template <typename S>
constexpr bool stateHasValueEquality()
{
    if constexpr (requires { S::kValueEquality; })
        return S::kValueEquality;
    else if constexpr (std::is_scalar_v<S> || std::is_same_v<S, QString> || std::is_same_v<S, QByteArray>)
        return true;
    else if constexpr (detail::IsOptional<S>::value)
        return stateHasValueEquality<typename S::value_type>();
    else
        static_assert(detail::kAlwaysFalse<S>, "state records declare `static constexpr bool kValueEquality`");
}

class CubitBase : public QObject {
    Q_OBJECT
public:
    ~CubitBase() override;

    // Logs "<Class> closed" and stops delivering states. Safe to call more than once.
    void close();
    bool isClosed() const { return closed_; }

    // Reports an error of this holder: onError() with the error and the stack (without a stack
    // given, the stack of the caller).
    void addError(std::exception_ptr error, const QString& stack = {});

    QString runtimeName() const;

Q_SIGNALS:
    // One transition is being delivered; the holder's transition() tells which.
    void stateChanged();

protected:
    explicit CubitBase(QObject* parent = nullptr) : QObject(parent) {}
    // A holder's error handling; this one hands the error to the observer (logged with the class
    // name, the error and the stack). A holder that does more calls it first.
    virtual void onError(std::exception_ptr error, const QString& stack);

    bool closed_ = false;
};

template <typename S>
struct Transition {
    S previous;
    S next;
};

template <typename S>
class Cubit : public CubitBase {
public:
    using State = S;

    const S& state() const { return state_; }

    // The transition being delivered; outside a delivery, the last one (both states equal to
    // the initial state before the first emit).
    const Transition<S>& transition() const { return delivering_; }

    void emit(S next)
    {
        if (closed_) {
            addError(std::make_exception_ptr(std::logic_error("Cannot emit new states after calling close")));
            return;
        }
        if constexpr (stateHasValueEquality<S>()) {
            if (emitted_ && next == state_)
                return;
        }
        S previous = std::exchange(state_, next);
        emitted_ = true;
        queue_.push_back({std::move(previous), std::move(next)});
        if (!inDelivery_)
            deliverQueued();
    }

    template <typename Change>
    void update(Change&& change)
    {
        S next = state_;
        std::forward<Change>(change)(next);
        emit(std::move(next));
    }

protected:
    explicit Cubit(S initial, QObject* parent = nullptr)
        : CubitBase(parent), state_(std::move(initial)), delivering_{state_, state_} {}

private:
    void deliverQueued()
    {
        const QPointer<CubitBase> alive(this);
        inDelivery_ = true;
        try {
            while (!queue_.empty()) {
                delivering_ = std::move(queue_.front());
                queue_.pop_front();
                Q_EMIT stateChanged();
                if (!alive)
                    return; // a listener destroyed the holder
                if (closed_)
                    queue_.clear();
            }
        } catch (...) {
            // A plain connection let a failure through (listen() never does): later emits must
            // still be delivered.
            if (alive) {
                queue_.clear();
                inDelivery_ = false;
            }
            throw;
        }
        inDelivery_ = false;
    }

    S state_;
    Transition<S> delivering_;
    std::deque<Transition<S>> queue_;
    bool emitted_ = false;
    bool inDelivery_ = false;
};

// Builds a holder and announces it to the observer; the pointer closes the holder before
// deleting it.
template <typename T, typename... Args>
std::shared_ptr<T> makeCubit(Args&&... args)
{
    T* raw = new T(std::forward<Args>(args)...);
    std::shared_ptr<T> holder(raw, [](T* p) {
        p->close();
        delete p;
    });
    BlocObserver::current().onCreate(*raw);
    return holder;
}
