/*
 * Brings keyboard focus back to a control that lost it, even when the control was made anew in
 * between. A FocusMark keeps the widget and its id; handBack() tries the widget, then a control
 * with the same id, then the first tab stop. While no such control exists, park() leaves the focus
 * on a parking widget, and an application-wide event filter passes it on once a control with the
 * id appears there. One wait is kept at a time, and it holds only while the parking widget keeps
 * its window's focus.
 */
#include "foundation/router/focus_return.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>

namespace {

bool handingBack = false;

bool isShownControl(const QWidget* w) { return w && w->isVisible() && w->isEnabled() && w->window()->isVisible(); }

// The wait of a parked focus for the control made anew under the lost control's id.
class ParkedFocus : public QObject {
public:
    // Made on first use, which needs an existing QApplication: the filter is installed on it and
    // owned by it.
    static ParkedFocus& instance()
    {
        static ParkedFocus* parked = [] {
            auto* p = new ParkedFocus;
            qApp->installEventFilter(p);
            return p;
        }();
        return *parked;
    }

    // A new wait replaces the previous one; an empty id means that nothing is awaited.
    void wait(QWidget* parking, const QString& id)
    {
        parking_ = parking;
        id_ = id;
    }
    QString waitingAt(const QWidget* parking) const
    {
        return parking && parking_ == parking && parking->window()->focusWidget() == parking ? id_ : QString();
    }

protected:
    // Returns false on every path, so the watched widget still gets its event.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Shown, or enabled again (a button that is disabled while its action runs).
        if ((event->type() != QEvent::Show && event->type() != QEvent::EnabledChange) || id_.isEmpty() || !watched->isWidgetType())
            return false;
        // The focus has moved on, so the wait is dropped; otherwise a control shown later would
        // pull the focus away from where it is now.
        if (!parking_ || parking_->window()->focusWidget() != parking_) {
            id_.clear();
            return false;
        }
        auto* shown = static_cast<QWidget*>(watched);
        if (shown->property(kFocusIdProperty).toString() != id_ || !parking_->isAncestorOf(shown))
            return false;
        // Once the show is done (its parent may still be showing the rest of its children).
        QMetaObject::invokeMethod(this, [this, control = QPointer<QWidget>(shown), parking = parking_, id = id_] {
            // Between the event and this queued call the control may have been deleted, the focus
            // moved or another wait begun, so everything is checked again. EnabledChange also
            // comes when a control is disabled, which isShownControl() rejects.
            if (!control || !parking || parking->window()->focusWidget() != parking || id_ != id)
                return;
            if (!isShownControl(control))
                return;
            id_.clear();
            FocusReturn::giveFocus(control);
        }, Qt::QueuedConnection);
        return false;
    }

private:
    ParkedFocus() : QObject(qApp) {}
    QPointer<QWidget> parking_;
    QString id_;
};

} // namespace

FocusMark FocusMark::of(QWidget* widget)
{
    // For example, when the focus is parked for the id "save", the mark is {nullptr, "save"}, so
    // handBack() looks for that control and not for the parking widget.
    if (!widget)
        return {};
    // A parked focus stands for the control it waits for.
    if (const QString waiting = FocusReturn::waitingId(widget); !waiting.isEmpty())
        return FocusMark{nullptr, waiting};
    return FocusMark{widget, widget->property(kFocusIdProperty).toString()};
}

bool FocusReturn::isStop(const QWidget* w, const QWidget* scope)
{
    // The policy is a bit mask: StrongFocus (11) contains TabFocus (1), ClickFocus (2) does not.
    // isVisibleTo() lets controls count while the scope itself is still hidden. A widget with a
    // focus proxy is left out, since its proxy takes the focus.
    return w && w != scope && scope && scope->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
           w->isVisibleTo(scope) && !w->focusProxy();
}

QWidget* FocusReturn::controlWithId(QWidget* scope, const QString& id)
{
    if (!scope || id.isEmpty())
        return nullptr;
    const QList<QWidget*> all = scope->findChildren<QWidget*>();
    // The latest made first: a control made anew stands after the one it replaces.
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if ((*it)->property(kFocusIdProperty).toString() == id && isShownControl(*it) && (*it)->isVisibleTo(scope))
            return *it;
    return nullptr;
}

void FocusReturn::giveFocus(QWidget* w)
{
    if (!w)
        return;
    // The flag is up while setFocus() runs, so focus handlers called from it can ask
    // isHandingBack(). Restoring the old value keeps it up for an outer call when calls nest.
    const bool was = std::exchange(handingBack, true);
    w->setFocus(Qt::OtherFocusReason);
    handingBack = was;
}

bool FocusReturn::handBack(const FocusMark& mark, QWidget* scope, QWidget* firstScope)
{
    QWidget* target = nullptr;
    // Without a scope the marked widget may be anywhere, but the search by id then finds nothing.
    if (mark.widget && isShownControl(mark.widget) && (!scope || scope == mark.widget || scope->isAncestorOf(mark.widget)))
        target = mark.widget;
    if (!target)
        target = controlWithId(scope, mark.id);
    if (target) {
        giveFocus(target);
        return true;
    }
    return focusFirstStop(firstScope ? firstScope : scope);
}

bool FocusReturn::focusFirstStop(QWidget* scope)
{
    if (!scope)
        return false;
    // The focus chain is a ring through the whole window, so the walk ends on coming back to the
    // scope; isStop() skips the widgets outside it.
    for (QWidget* w = scope->nextInFocusChain(); w && w != scope; w = w->nextInFocusChain()) {
        if (!isStop(w, scope))
            continue;
        // A scroll area is the frame of the controls in it, not one of them.
        if (qobject_cast<QScrollArea*>(w))
            continue;
        giveFocus(w);
        return true;
    }
    return false;
}

std::optional<FocusMark> FocusReturn::markAround(const QWidget* part)
{
    QWidget* focus = part ? part->window()->focusWidget() : nullptr;
    // A focused ancestor counts too, as it may be the parking widget around the part.
    if (!focus || !(focus == part || part->isAncestorOf(focus) || focus->isAncestorOf(part)))
        return std::nullopt;
    return FocusMark::of(focus);
}

void FocusReturn::park(QWidget* parking, QWidget* lost)
{
    if (!parking)
        return;
    const QString id = lost ? lost->property(kFocusIdProperty).toString() : QString();
    // The focus moves before the wait is set: the filter clears the id at any show event that
    // finds the parking widget without focus.
    giveFocus(parking);
    ParkedFocus::instance().wait(parking, id);
}

QWidget* FocusReturn::parkingFor(QWidget* lost, QWidget* fallback)
{
    // The nearest visible ancestor marked as parking wins; the search stops at the fallback and
    // never goes above it.
    for (QWidget* w = lost ? lost->parentWidget() : nullptr; w && w != fallback; w = w->parentWidget())
        if (w->property(kFocusParkingProperty).toBool() && w->isVisible())
            return w;
    return fallback;
}

QString FocusReturn::waitingId(const QWidget* parking) { return ParkedFocus::instance().waitingAt(parking); }

bool FocusReturn::isHandingBack() { return handingBack; }
