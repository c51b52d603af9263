#pragma once
// Our own router: named paths with parameters, one stateful shell with branches, full-window
// routes, redirects, an error page, and popups on the same stack as the pages.
//
// The root stack holds, bottom to top: pages (full-window routes), at most one shell (whose
// branches each keep their own page stack) and popups. The top opaque entry is shown, with
// every popup above it drawn over it; everything below stays alive, hidden.
//
//   go(location, extra)      show the location, replacing the stack (the shell and the other
//                            branches' stacks survive when the location is a branch of it)
//   push(location, extra)    open the location above the current page; completes with the
//                            result it is popped with (an invalid QVariant when it is removed
//                            otherwise, e.g. by go())
//   pop(result)              close the top entry: a popup first, then a pushed page
//   canPop()                 whether pop() would close something
//   open(request)            a popup: an in-window dialog awaitable until closed, or, when
//                            full screen, a page (open() then completes at once)
//
// The keyboard focus: a popup opens on its first control (FocusReturn::focusFirstStop), and so
// does a page pushed while a control of the page beneath held the focus; at a pop
// the control that had the focus when the popup or page opened gets it back (else the control
// made anew with its focus id, else the first control of the page shown); Tab stays within the
// top entry; a control that is hidden or disabled while it holds the focus parks it on the
// navigator, where no control shows it, until the control made anew with the same focus id is
// shown (FocusReturn::park).
//
// Navigation needs the view (createView()); before it exists, go() and push() do nothing and
// push()/open() complete at once with an invalid result.

#include "foundation/router/focus_return.h"
#include "foundation/router/popup_host.h"
#include "foundation/router/route_config.h"
#include "foundation/router/route_table.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

class NavigatorKey;
class NavigationShell;
class NavigatorView;
class QStackedWidget;

class Router : public QObject, public PopupHost {
    Q_OBJECT
public:
    explicit Router(RouterConfig config, NavigatorKey* key = nullptr, QObject* parent = nullptr);
    ~Router() override;

    // Creates the root navigator's widget and goes to the initial location. One view at a time:
    // when the view is destroyed, the stacks are emptied and a later view starts again.
    QWidget* createView(QWidget* parent = nullptr);
    QWidget* view() const;

    void go(const QString& location, const QVariant& extra = {});
    [[nodiscard]] QCoro::Task<QVariant> push(QString location, QVariant extra = {});
    bool pop(const QVariant& result = {}) override;
    bool canPop() const;

    [[nodiscard]] QCoro::Task<QVariant> open(PopupRequest request) override;

    // The location of the page shown (popups aside).
    QString location() const;
    // The locations of the stacked pages, bottom to top (the shell's: its current branch's).
    QStringList currentLocations() const;
    bool isPopupOpen() const;
    // The widget of the top entry (the top popup, else the page or the shell shown); null when
    // the stack is empty. Tab and Backtab move the keyboard focus only within it.
    QWidget* topWidget() const;

    // The top entry is a popup or a page above others and control stands beneath it: control
    // becomes the one that gets the keyboard focus when the top entry closes, instead of taking
    // it now from under the entry. Whether it was held.
    bool holdFocusFor(QWidget* control);

    // The shell, when it is on the stack.
    NavigationShell* shell() const;
    int currentBranch() const;
    void goBranch(int index, bool initialLocation = false);

    const RouteTable& table() const { return table_; }

Q_SIGNALS:
    // After every navigation.
    void changed();

private:
    struct Pending;
    struct Page;
    struct Branch;
    struct Entry;
    friend class NavigatorView;

    RouteMatch resolve(const QString& location, const QVariant& extra) const;
    // The control that holds the keyboard focus, as a mark (none when the focus is parked).
    FocusMark focusMark() const;
    // The page shown in the top entry (the shell's current page, not its frame).
    QWidget* pageWidget() const;
    // After a pop: the focus goes back to opener, else to the control made anew with its focus
    // id, else to the first control of the page shown; with none, it parks on the navigator.
    void handFocusBack(const FocusMark& opener);
    // After a push from a control of the page left: the pushed page's first control takes the
    // focus, unless a shown control of the top entry holds it.
    void focusPushedPage(const FocusMark& opener);
    Page buildPage(const RouteMatch& m, QWidget* parent);
    std::unique_ptr<Entry> buildShell(const RouteMatch& m);
    std::unique_ptr<Entry> buildRootPage(const RouteMatch& m);
    Entry* shellEntry() const;
    static bool canPopBranch(const Entry& shell);
    void ensureBranchPage(Entry& shell, int branch);
    void discardPage(Page& page);
    void trimBranch(Branch& branch);
    void discardEntry(Entry& entry);
    void removeRootAbove(size_t keep);
    void clearRoot();
    void notify(NavigationAction action, const QString& location, const QString& previous, bool isPopup = false);
    void sync();
    [[nodiscard]] static QCoro::Task<QVariant> wait(std::shared_ptr<Pending> pending);

    RouterConfig config_;
    RouteTable table_;
    NavigatorKey* key_;
    QPointer<NavigatorView> view_;
    std::vector<std::unique_ptr<Entry>> root_;
};
