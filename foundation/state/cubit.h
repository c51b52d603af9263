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
//
// listen()/watch() in listen.h are the way widgets and other holders observe a holder.

#include "foundation/state/bloc_observer.h"

#include <QObject>
#include <QString>
#include <QByteArray>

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

    // Reports an error of this holder to the observer (logged with the class name, the error and
    // the stack). Without a stack given, the stack of the caller is taken.
    void addError(std::exception_ptr error, const QString& stack = {});

    QString runtimeName() const;

Q_SIGNALS:
    // The state changed; previousState() is the state before it during the emission.
    void stateChanged();

protected:
    explicit CubitBase(QObject* parent = nullptr) : QObject(parent) {}
    bool closed_ = false;
};

template <typename S>
class Cubit : public CubitBase {
public:
    using State = S;

    const S& state() const { return state_; }
    const S& previousState() const { return previous_; }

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
        previous_ = std::exchange(state_, std::move(next));
        emitted_ = true;
        Q_EMIT stateChanged();
    }

protected:
    explicit Cubit(S initial, QObject* parent = nullptr)
        : CubitBase(parent), state_(std::move(initial)), previous_(state_) {}

private:
    S state_;
    S previous_;
    bool emitted_ = false;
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
