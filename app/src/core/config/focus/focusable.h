#pragma once
// The registration lifecycle of one focusable control.
//
// A control creates one Focusable for the widget that takes its keyboard focus (the node); the
// Focusable is a child of the node and lives exactly as long as it. Its focus id and neighbours
// are fixed at construction.
//   - After the node is first shown (once the event loop has turned, so the first paint is
//     done) the control registers with FocusService, unless its id is empty; made for a node
//     that is already shown, it registers on the next turn.
//   - setNeighbours replaces the neighbours; once registered it registers again with them (a
//     control whose neighbours follow a list that changes while it is shown).
//   - When it is destroyed it removes its own registration only; another live control with the
//     same id keeps (or gets back) the id.
//   - onFocus runs when the node gets the keyboard focus by Tab, Backtab or
//     FocusService::requestFocus, never when a mouse press gives it the focus, never when Qt
//     passes the focus on because the control that had it was hidden (its pane replaced),
//     never when the focus is handed back to it (FocusReturn: a popup or pane closed), and
//     never while the application's property kFocusLookProbe is true (a check of the pictures
//     gives each control the focus in turn to see how it shows it).
//   - The node carries the focus id in kFocusIdProperty, so a control made anew for the same
//     place is found by it.
//   - onSelect runs on Enter, Return or Space while the node has the focus, and the key is
//     consumed; without onSelect the keys reach the node unchanged (text fields).
//   - An arrow key moves the focus to the neighbour in its direction (the built-in table merged
//     under the control's own entries) when that control is registered and on screen; a neighbour
//     that is not on screen leaves the focus where it is. Without a neighbour in that direction,
//     and where the node uses the key itself (a text cursor), the key goes on as usual.

#include "core/config/focus/dpad_direction.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class Focusable : public QObject {
    Q_OBJECT
public:
    struct Params {
        QString id;
        FocusNeighbours neighbours;
        std::function<void()> onSelect;
        std::function<void()> onFocus;
        // Take the keyboard focus when first shown.
        bool autofocus = false;
    };

    Focusable(QWidget* node, Params params);
    ~Focusable() override;

    const QString& focusNodeId() const { return params_.id; }
    QWidget* focusNode() const { return node_; }
    const FocusNeighbours& neighbours() const { return params_.neighbours; }
    void setNeighbours(FocusNeighbours neighbours);

    static const char* const kFocusLookProbe;

    // Whether the keyboard focus reason counts as keyboard focus (Tab, Backtab, requestFocus).
    static bool isKeyboardFocus(Qt::FocusReason reason);
    static bool isSelectKey(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void registerNode();
    // Gives the focus to the neighbour for an arrow key; whether the key was used.
    bool moveToNeighbour(int key);
    // Hands FocusService this control's current descriptor (nothing without a node or an id).
    void publish();

    QPointer<QWidget> node_;
    Params params_;
    bool shown_ = false;
    bool registered_ = false;
};
