#pragma once
// Where the keyboard focus goes when the control that holds it goes away, so that a keyboard
// user goes on where they were instead of at the window's first control.
//
// Controls of the focus registry carry their focus id in the property kFocusIdProperty; a
// control made anew for the same place (a row rebuilt in another language, a server tile moved
// by a re-sort) carries the same id.
//   - FocusMark::of(widget) remembers a control: the widget and its focus id (a parked focus:
//     the id it waits for).
//   - handBack(mark, scope, firstScope) gives the focus back to the mark's widget when it is
//     shown and enabled; else to a shown control of scope with the mark's id; else to the first
//     stop of firstScope (scope when not given). Whether a control took the focus.
//   - focusFirstStop(scope): the first control Tab would reach in scope takes the focus (a
//     popup opens on it); a bare scroll area is no control and is passed over.
//   - A focus handed back or given to a first stop is no step of the user's: while it is given,
//     isHandingBack() is true, and the controls run no focus action for it.
//   - markAround(part): the focus, when it is on part, within it or on what holds it (the popup
//     or parking around it), as a mark to hand back into what replaces part; none when it is
//     elsewhere. A popup whose body is made anew (its buttons change with its state) hands the
//     mark to the new body: its control with the same id, else its first stop.
//   - park(parking, lost): the control that holds the focus is being hidden or disabled (Qt
//     would hand the focus to the next control in the window, which then shows a focus the user
//     never gave it). The focus goes to parking, where no control shows it, and waits there for
//     lost's focus id: when a control with that id is shown or enabled within parking while the
//     focus is still parked, it takes the focus (on the next turn of the event loop). Any other
//     focus change ends the wait.
// UI thread only.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

inline constexpr char kFocusIdProperty[] = "focusNodeId";
// Set to true on a widget that takes a parked focus for the controls within it (a two-pane page:
// Tab then goes on from the page's own first control, not from the window's).
inline constexpr char kFocusParkingProperty[] = "focusParking";

struct FocusMark {
    QPointer<QWidget> widget;
    QString id;

    static FocusMark of(QWidget* widget);
    bool isEmpty() const { return !widget && id.isEmpty(); }
};

class FocusReturn {
public:
    static bool handBack(const FocusMark& mark, QWidget* scope, QWidget* firstScope = nullptr);
    static bool focusFirstStop(QWidget* scope);
    static std::optional<FocusMark> markAround(const QWidget* part);
    static void park(QWidget* parking, QWidget* lost);
    // Where a focus lost by lost parks: its nearest ancestor marked kFocusParkingProperty within
    // fallback, else fallback.
    static QWidget* parkingFor(QWidget* lost, QWidget* fallback);
    // The focus id a focus parked on parking waits for; empty when it waits for none.
    static QString waitingId(const QWidget* parking);
    static bool isHandingBack();

    // Whether w is a control Tab stops at within scope: it takes Tab, is enabled and shown.
    static bool isStop(const QWidget* w, const QWidget* scope);
    // The shown, enabled control within scope known by id; null when there is none.
    static QWidget* controlWithId(QWidget* scope, const QString& id);
    // Gives w the focus as a hand-back (isHandingBack() true meanwhile).
    static void giveFocus(QWidget* w);
};
