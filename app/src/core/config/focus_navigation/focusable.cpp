/*
 * Ties a widget to FocusService and turns its events into callbacks. An event filter waits for the
 * first show and registers the widget on the next event-loop turn; after that, neighbour changes
 * are published at once. The control is a child of the widget, so it does not outlive it.
 */
#include "core/config/focus_navigation/focusable.h"

#include "core/config/focus_navigation/focus_service.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

Focusable::Focusable(QWidget* node, Params params)
    : QObject(node), node_(node), params_(std::move(params))
{
    node->installEventFilter(this);
    // A control made for a node already on screen (its look rebuilt with new neighbours)
    // registers on the next turn, as it would after its first showing.
    if (node->isVisible()) {
        // Marks the first showing as handled, so a later Show event does not register again and
        // take focus through autofocus.
        shown_ = true;
        // With this as the timer's context, the call is dropped if the control is destroyed first.
        QTimer::singleShot(0, this, [this] { registerNode(); });
    }
}

Focusable::~Focusable()
{
    FocusService::unregisterNode(params_.id, this);
}

// OtherFocusReason counts because autofocus and FocusService::requestFocus() use it; a mouse click
// does not run onFocus.
bool Focusable::isKeyboardFocus(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::OtherFocusReason:
        return true;
    default:
        return false;
    }
}

bool Focusable::isSelectKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Select;
}

void Focusable::registerNode()
{
    if (!node_)
        return;
    // Set even when the id is empty: publish() then skips the table, but autofocus still applies.
    registered_ = true;
    publish();
    if (params_.autofocus)
        node_->setFocus(Qt::OtherFocusReason);
}

void Focusable::publish()
{
    if (node_ && !params_.id.isEmpty())
        FocusService::registerNode(FocusDescriptor{params_.id, node_, params_.neighbours, params_.onSelect, params_.onFocus}, this);
}

void Focusable::setNeighbours(FocusNeighbours neighbours)
{
    params_.neighbours = std::move(neighbours);
    // Before registration the neighbours are only stored; registerNode() publishes them later.
    if (registered_)
        publish();
}

bool Focusable::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != node_)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        if (!shown_) {
            shown_ = true;
            QTimer::singleShot(0, this, [this] { registerNode(); });
        }
        break;
    case QEvent::FocusIn:
        if (params_.onFocus && isKeyboardFocus(static_cast<QFocusEvent*>(event)->reason())) {
            const auto action = params_.onFocus; // the action may destroy this control
            action();
        }
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's Enter carries KeypadModifier, so that bit is masked out; Ctrl+Enter still
        // passes on to the widget.
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        if (params_.onSelect && mods == Qt::NoModifier && isSelectKey(key->key())) {
            // A held key selects once: its repeats are consumed without running the action.
            if (!key->isAutoRepeat()) {
                const auto action = params_.onSelect; // the action may destroy this control
                action();
            }
            // Returns without touching members, since the action may have deleted this control.
            return true;
        }
        break;
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // The press was consumed above; keep the release from clicking a button.
        if (params_.onSelect && isSelectKey(key->key()))
            return true;
        break;
    }
    default:
        break;
    }
    return false;
}
