#include "core/config/focus/focusable.h"

#include "core/config/focus/focus_service.h"
#include "core/utils/input/event_target.h"
#include "foundation/router/focus_return.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace {
std::optional<DPadDirection> directionOf(int key)
{
    switch (key) {
    case Qt::Key_Up:
        return DPadDirection::up;
    case Qt::Key_Down:
        return DPadDirection::down;
    case Qt::Key_Left:
        return DPadDirection::left;
    case Qt::Key_Right:
        return DPadDirection::right;
    default:
        return std::nullopt;
    }
}

// Whether the node uses the arrow key itself (a text cursor, a value that steps).
bool usesArrow(const QWidget* node, DPadDirection direction)
{
    if (qobject_cast<const QTextEdit*>(node) || qobject_cast<const QPlainTextEdit*>(node) || qobject_cast<const QAbstractSpinBox*>(node))
        return true;
    const bool sideways = direction == DPadDirection::left || direction == DPadDirection::right;
    return sideways && qobject_cast<const QLineEdit*>(node);
}
// Qt hands the keyboard focus on (as if by Tab) when the control that has it is hidden: a pane or
// popup replaced under it. That is no step of the user's, so it runs no focus action. This notes,
// for the focus arriving now, whether the control that lost it was hidden at that moment.
class FocusLoss : public QObject {
public:
    static FocusLoss& instance()
    {
        static FocusLoss* loss = [] {
            auto* l = new FocusLoss;
            qApp->installEventFilter(l);
            return l;
        }();
        return *loss;
    }
    bool arrivesFromHiddenControl() const { return fromHidden_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Application filters see an event before the node's own filter does.
        if (event->type() == QEvent::FocusOut) {
            if (QWidget* widget = widgetTarget(watched))
                lostByHidden_ = !widget->isVisible();
        } else if (event->type() == QEvent::FocusIn) {
            fromHidden_ = lostByHidden_;
            lostByHidden_ = false;
        }
        return false;
    }

private:
    FocusLoss() : QObject(qApp) {}
    bool lostByHidden_ = false;
    bool fromHidden_ = false;
};
} // namespace

Focusable::Focusable(QWidget* node, Params params)
    : QObject(node), node_(node), params_(std::move(params))
{
    node->installEventFilter(this);
    // The control made anew for the same place is known by the same id (FocusReturn).
    if (!params_.id.isEmpty())
        node->setProperty(kFocusIdProperty, params_.id);
    FocusLoss::instance();
    // A control made for a node already on screen (its look rebuilt with new neighbours)
    // registers on the next turn, as it would after its first showing.
    if (node->isVisible()) {
        shown_ = true;
        QTimer::singleShot(0, this, [this] { registerNode(); });
    }
}

Focusable::~Focusable()
{
    FocusService::unregisterNode(params_.id, this);
}

const char* const Focusable::kFocusLookProbe = "layoutCheckFocusProbe";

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
    if (registered_)
        publish();
}

bool Focusable::moveToNeighbour(int key)
{
    const std::optional<DPadDirection> direction = directionOf(key);
    if (!direction || params_.id.isEmpty() || usesArrow(node_, *direction))
        return false;
    const FocusNeighbours neighbours = FocusService::mergeNeighbours(params_.id, params_.neighbours);
    const auto it = neighbours.find(*direction);
    if (it == neighbours.end())
        return false;
    // A neighbour that is not on screen (its pane replaced, its row not shown) takes nothing: the
    // focus stays where it is, as a focus request for an id without a control does nothing.
    const std::optional<FocusDescriptor> target = FocusService::node(it->second);
    if (target && target->node && target->node != node_ && target->node->isVisible() && target->node->isEnabled())
        FocusService::requestFocus(it->second);
    return true;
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
        if (params_.onFocus && isKeyboardFocus(static_cast<QFocusEvent*>(event)->reason()) && !FocusLoss::instance().arrivesFromHiddenControl() &&
            !FocusReturn::isHandingBack() && !qApp->property(kFocusLookProbe).toBool()) {
            const auto action = params_.onFocus; // the action may destroy this control
            action();
        }
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::NoModifier && moveToNeighbour(key->key()))
            return true;
        if (params_.onSelect && mods == Qt::NoModifier && isSelectKey(key->key())) {
            if (!key->isAutoRepeat()) {
                const auto action = params_.onSelect; // the action may destroy this control
                action();
            }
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
