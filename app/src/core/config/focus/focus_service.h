#pragma once
// The process-wide registry of focusable controls by focus id.
//
// A control registers (through Focusable) once it has been shown and unregisters when it is
// destroyed. Registering merges the built-in neighbour table for the id under the control's own
// neighbours (the control's entry wins per direction). Two live controls may register one id (two
// stacked popups with the same buttons): the last to register owns it, and a control's
// unregistration removes only its own registration, so the id then belongs again to the latest
// control still registered. UI thread only.
//
// The composition root hands it the window's navigator at set-up (useNavigator); a request for a
// control beneath the navigator's top popup or page then waits for that entry to close. Until it
// has one, every request is made at once.

#include "core/config/focus/focus_descriptor.h"
#include "foundation/router/navigator.h"

#include <QObject>
#include <QScrollArea>
#include <QString>

#include <optional>

class FocusService {
public:
    // Set-up: the navigator whose top entry holds the requests for controls beneath it; none
    // (the start) lets every request through.
    static void useNavigator(std::optional<Navigator> navigator);

    // owner tells registrations apart (the Focusable); registering again under the same owner
    // replaces its earlier entry and makes it the id's owner.
    static void registerNode(const FocusDescriptor& descriptor, const void* owner = nullptr);
    // Removes owner's registration of id; nothing happens when it has none.
    static void unregisterNode(const QString& id, const void* owner = nullptr);
    // Records id as the last requested one; when id is registered and its widget alive, gives
    // that widget the keyboard focus (Qt::OtherFocusReason) and scrolls it into view in the
    // scroll areas around it. A widget beneath the navigator's top popup gets the focus when the
    // popup closes instead (Navigator::holdFocusFor).
    static void requestFocus(const QString& id);
    // Scrolls control into view in area with the room Qt keeps around it for Tab; when the
    // control shows whole but the room above it does not, the area scrolls up to show that too
    // (as far as its top), which QScrollArea::ensureWidgetVisible leaves: back on a column's
    // first control, the column shows its top and the label above it, however far it was
    // scrolled before. requestFocus and the kit's vertical scroll (for Tab) use it.
    static void showWithRoom(QScrollArea& area, QWidget& control);
    // requestFocus for a control that is about to be shown: when id is not registered yet, the
    // request waits and is made as id registers; any other request cancels it.
    static void requestFocusWhenShown(const QString& id);

    static std::optional<FocusDescriptor> node(const QString& id);
    static bool isRegistered(const QString& id);
    // The id of the last requestFocus call; none before the first.
    static std::optional<QString> lastRequestedId();

    // The built-in default neighbours of id (empty when the table has no row for it).
    static FocusNeighbours defaultNeighbours(const QString& id);
    // The merge registerNode applies: the table's row, then own entries over it.
    static FocusNeighbours mergeNeighbours(const QString& id, const FocusNeighbours& own);

    // Tests: forget every entry, the last requested id and the navigator.
    static void reset();
};

// Tells of every requestFocus call, once its id is recorded as the last requested one.
class FocusRequests : public QObject {
    Q_OBJECT
public:
    static FocusRequests& instance();

Q_SIGNALS:
    void requested(const QString& id);
};
