/*
 * Keeps the navigation as a stack of root entries: pages, popups and at most one shell with its
 * branches. go(), push(), open(), pop() and goBranch() edit the stack first, then sync() makes the
 * widgets match it and emits the change signals, and notify() tells the observers last; push(),
 * open() and pop() settle the keyboard focus in between. A pushed page or in-window popup shares a
 * Pending with the coroutine that opened it, and closing it completes that. Widgets are deleted
 * and waiters resumed on a later event-loop turn, so a page can close itself from its own slot.
 */
#include "foundation/router/router.h"

#include "foundation/router/focus_return.h"
#include "foundation/router/navigation_shell.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/navigator_view.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>

#include <coroutine>

// One awaited result: completed once; the waiting coroutine resumes on the next event-loop turn,
// after the navigation that completed it has finished.
struct Router::Pending {
    bool done = false;
    QVariant value;
    std::coroutine_handle<> waiter;

    // The first result wins and later calls do nothing, so closing code may complete the same page
    // twice.
    void complete(const QVariant& v)
    {
        if (done)
            return;
        done = true;
        value = v;
        if (auto h = std::exchange(waiter, {}))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }
};

// One page or popup on a stack. The widget belongs to its Qt parent and is only watched here.
// pending is null where nobody waits: pages from go(), a branch's own first page and full-window
// popups.
struct Router::Page {
    RouteState state;
    QPointer<QWidget> widget;
    std::shared_ptr<Pending> pending;
    int returnBranch = -1; // pushed from another branch: popping it shows that branch again
    // Pushed or opened: the control that had the keyboard focus then, which gets it back at the pop.
    FocusMark opener;
};

// pages runs from bottom to top. It is empty until the branch is first shown, and again after a
// pop has taken its single pushed page.
struct Router::Branch {
    std::vector<Page> pages;
    QPointer<QStackedWidget> stack;
};

// One level of the root stack. For a shell, page.widget is the frame around the branches, while
// results and openers of pushes lie with the pages in branches.
struct Router::Entry {
    enum class Kind { page, shell, popup } kind = Kind::page;
    Page page;            // page, popup (widget: the overlay or, full screen, the content)
    bool opaque = true;   // hides what is below
    // shell
    int route = -1;
    int current = 0;
    std::vector<Branch> branches;
    QPointer<QStackedWidget> branchesView;
    QPointer<NavigationShell> shell;
};

Router* NavigatorKey::router() const { return router_; }

void NavigatorKey::attach(Router* router) { router_ = router; }

QWidget* NavigatorKey::currentContext() const { return router_ ? router_->view() : nullptr; }

NavigatorKey& NavigatorKey::root()
{
    static NavigatorKey key;
    return key;
}

int NavigationShell::currentIndex() const { return router_ ? router_->currentBranch() : 0; }

QString NavigationShell::currentLocation() const { return router_ ? router_->location() : QString(); }

void NavigationShell::goBranch(int index, bool initialLocation)
{
    // A dropped shell lives on until its deferred deletion; the check keeps it from switching the
    // branches of its successor.
    if (router_ && router_->shell() == this)
        router_->goBranch(index, initialLocation);
}

// table_ points into config_.routes, so config_ must be initialised before it and its route vector
// must stay in place. The key holds one router: attaching replaces the one before.
Router::Router(RouterConfig config, NavigatorKey* key, QObject* parent)
    : QObject(parent), config_(std::move(config)), table_(&config_.routes, config_.redirectLimit), key_(key)
{
    if (key_)
        key_->attach(this);
}

// clearRoot() completes the open results with invalid values. Their coroutines may resume after
// the router is gone, which works because push() and open() touch no member once their wait is
// over.
Router::~Router()
{
    clearRoot();
    if (view_)
        delete view_.data();
}

QWidget* Router::createView(QWidget* parent)
{
    if (view_)
        return view_;
    view_ = new NavigatorView(this, parent);
    connect(view_, &QObject::destroyed, this, [this] {
        // The widgets went with the view; the entries only need their results completed.
        for (auto& e : root_) {
            // NavigationShell has no Qt parent, so it does not go with the view.
            if (e->shell)
                e->shell->deleteLater();
            for (auto& b : e->branches)
                for (auto& p : b.pages)
                    if (p.pending)
                        p.pending->complete({});
            if (e->page.pending)
                e->page.pending->complete({});
        }
        root_.clear();
    });
    // view_ must be set by now, as go() does nothing without a view.
    go(config_.initialLocation);
    return view_;
}

QWidget* Router::view() const { return view_; }

RouteMatch Router::resolve(const QString& location, const QVariant& extra) const
{
    return table_.resolve(location, extra, [this] { return currentLocations(); });
}

// Builds the widget for a match under parent. The error page falls back to a plain label; a
// route's builder must return a widget, as there is no fallback for it.
Router::Page Router::buildPage(const RouteMatch& m, QWidget* parent)
{
    Page page;
    page.state = m.state;
    QWidget* w = nullptr;
    if (m.kind == RouteMatch::Kind::error) {
        if (config_.errorBuilder)
            w = config_.errorBuilder(m.state);
        if (!w)
            w = new QLabel(QStringLiteral("Page not found: ") + m.state.location);
    } else {
        w = table_.page(m).builder(m.state);
    }
    w->setParent(parent);
    page.widget = w;
    return page;
}

std::unique_ptr<Router::Entry> Router::buildRootPage(const RouteMatch& m)
{
    auto e = std::make_unique<Entry>();
    e->kind = Entry::Kind::page;
    e->page = buildPage(m, view_);
    return e;
}

// Builds the frame and an empty stack widget per branch; the caller adds the page of m. The shell
// builder runs while the entry is not yet on the stack, so currentIndex() is -1 for it and
// goBranch() does nothing; the changed() of the next sync() lets it catch up.
std::unique_ptr<Router::Entry> Router::buildShell(const RouteMatch& m)
{
    auto e = std::make_unique<Entry>();
    e->kind = Entry::Kind::shell;
    e->route = m.routeIndex;
    e->current = m.branchIndex;
    const auto& shellRoute = std::get<ShellRoute>(config_.routes[static_cast<size_t>(m.routeIndex)]);
    auto* branches = new QStackedWidget;
    branches->setObjectName(QStringLiteral("shell_branches"));
    e->branches.resize(shellRoute.branches.size());
    for (auto& b : e->branches) {
        b.stack = new QStackedWidget(branches);
        branches->addWidget(b.stack);
    }
    e->branchesView = branches;
    e->shell = new NavigationShell(this, branches);
    // Without a frame the branch area is the page itself. If a frame leaves the area without a
    // parent, it becomes the frame's child and is deleted with it.
    QWidget* page = shellRoute.builder ? shellRoute.builder(*e->shell) : nullptr;
    if (!page)
        page = branches;
    else if (!branches->parent())
        branches->setParent(page);
    page->setParent(view_);
    e->page.widget = page;
    e->page.state = m.state;
    return e;
}

// go() and push() build a shell only when this finds none, so the first one found is the only one.
// The pointer stays valid while entries move within root_, as they are held by unique_ptr.
Router::Entry* Router::shellEntry() const
{
    for (const auto& e : root_)
        if (e->kind == Entry::Kind::shell)
            return e.get();
    return nullptr;
}

NavigationShell* Router::shell() const
{
    Entry* e = shellEntry();
    return e ? e->shell.data() : nullptr;
}

int Router::currentBranch() const
{
    Entry* e = shellEntry();
    return e ? e->current : -1;
}

// Gives a branch its own first page if it has none. The match is filled in by hand from the
// route's path, so no redirect runs and the page gets no extra.
void Router::ensureBranchPage(Entry& shell, int branch)
{
    Branch& b = shell.branches[static_cast<size_t>(branch)];
    if (!b.pages.empty())
        return;
    const auto& route = std::get<ShellRoute>(config_.routes[static_cast<size_t>(shell.route)]).branches[static_cast<size_t>(branch)];
    RouteMatch m;
    m.kind = RouteMatch::Kind::branch;
    m.routeIndex = shell.route;
    m.branchIndex = branch;
    m.state.location = route.path;
    m.state.path = route.path;
    m.state.matchedPath = route.path;
    Page p = buildPage(m, b.stack);
    b.stack->addWidget(p.widget);
    b.pages.push_back(std::move(p));
}

void Router::discardPage(Page& page)
{
    if (page.widget) {
        page.widget->hide();
        page.widget->deleteLater(); // the page may be running the slot that popped it
    }
    if (page.pending)
        page.pending->complete({});
}

void Router::discardEntry(Entry& entry)
{
    // Widgets of branch pages go with the frame that contains them; their waiting pushes still
    // need an answer.
    for (auto& b : entry.branches)
        for (auto& p : b.pages)
            if (p.pending)
                p.pending->complete({});
    if (entry.shell)
        entry.shell->deleteLater();
    discardPage(entry.page);
}

void Router::trimBranch(Branch& branch)
{
    // Down to the branch's first page; a pushed page at the bottom (pushed from another branch
    // into an unvisited one) goes too, so the first page is the branch's own.
    while (!branch.pages.empty() && (branch.pages.size() > 1 || branch.pages.front().pending || branch.pages.front().returnBranch >= 0)) {
        discardPage(branch.pages.back());
        branch.pages.pop_back();
    }
}

void Router::removeRootAbove(size_t keep)
{
    while (root_.size() > keep) {
        // Off the stack before it is hidden: hiding can make Qt move the focus, and NavigatorView
        // then asks topWidget() for the top entry.
        auto e = std::move(root_.back());
        root_.pop_back();
        discardEntry(*e);
    }
}

void Router::clearRoot() { removeRootAbove(0); }

void Router::go(const QString& location, const QVariant& extra)
{
    if (!view_)
        return;
    const QString previous = this->location();
    const RouteMatch m = resolve(location, extra);
    if (m.kind == RouteMatch::Kind::branch) {
        Entry* shell = shellEntry();
        if (shell) {
            size_t at = 0;
            while (root_[at].get() != shell)
                ++at;
            // Keep only the shell: entries above it are closed, entries below it are dropped.
            removeRootAbove(at + 1);
            std::vector<std::unique_ptr<Entry>> below;
            for (size_t i = 0; i < at; ++i)
                below.push_back(std::move(root_[i]));
            root_.erase(root_.begin(), root_.begin() + static_cast<std::ptrdiff_t>(at));
            for (auto& e : below)
                discardEntry(*e);
            shell->current = m.branchIndex;
            Branch& b = shell->branches[static_cast<size_t>(m.branchIndex)];
            trimBranch(b);
            // The first page is kept only for the very same location, query included: going to
            // "/home?tab=1" while "/home" is there builds a new page.
            if (!b.pages.empty() && b.pages.front().state.location != m.state.location) {
                discardPage(b.pages.front());
                b.pages.clear();
            }
            if (b.pages.empty()) {
                Page p = buildPage(m, b.stack);
                b.stack->addWidget(p.widget);
                b.pages.push_back(std::move(p));
            }
        } else {
            clearRoot();
            auto e = buildShell(m);
            Branch& b = e->branches[static_cast<size_t>(m.branchIndex)];
            Page p = buildPage(m, b.stack);
            b.stack->addWidget(p.widget);
            b.pages.push_back(std::move(p));
            root_.push_back(std::move(e));
        }
    } else {
        // Going where the router already is, with the same extra, keeps the page and its state;
        // the signals and observers still run.
        const bool same = root_.size() == 1 && root_[0]->kind == Entry::Kind::page && root_[0]->page.state.location == m.state.location
                          && root_[0]->page.state.extra == m.state.extra;
        if (!same) {
            clearRoot();
            root_.push_back(buildRootPage(m));
        }
    }
    sync();
    notify(NavigationAction::replace, this->location(), previous);
}

// Runs up to the wait before it returns its task, so the page is on the stack at once. A branch
// location goes on top of that branch's pages, any other on top of the root stack.
QCoro::Task<QVariant> Router::push(QString location, QVariant extra)
{
    if (!view_)
        co_return QVariant();
    const QString previous = this->location();
    const RouteMatch m = resolve(location, extra);
    // Taken before anything is built or hidden, since both can move the focus.
    const FocusMark opener = focusMark();
    auto pending = std::make_shared<Pending>();
    if (m.kind == RouteMatch::Kind::branch) {
        Entry* shell = shellEntry();
        if (!shell) {
            root_.push_back(buildShell(m));
            shell = root_.back().get();
        }
        const int from = shell->current;
        shell->current = m.branchIndex;
        Branch& b = shell->branches[static_cast<size_t>(m.branchIndex)];
        Page p = buildPage(m, b.stack);
        p.pending = pending;
        p.opener = opener;
        // Pushing from branch 0 into branch 2 stores 0, so the pop shows branch 0 again. Within
        // one branch, or with a new shell, it stays -1.
        if (from != m.branchIndex)
            p.returnBranch = from;
        b.stack->addWidget(p.widget);
        b.pages.push_back(std::move(p));
    } else {
        auto e = buildRootPage(m);
        e->page.pending = pending;
        e->page.opener = opener;
        root_.push_back(std::move(e));
    }
    sync();
    focusPushedPage(opener);
    notify(NavigationAction::push, this->location(), previous);
    co_return co_await wait(pending);
}

QCoro::Task<QVariant> Router::open(PopupRequest request)
{
    if (!view_ || !request.content) {
        // The content was handed over with the request, so it is deleted even when it cannot open.
        delete request.content;
        co_return QVariant();
    }
    PopupHost::markOpenedOn(request.content, this);
    const QString previous = location();
    auto e = std::make_unique<Entry>();
    e->kind = Entry::Kind::popup;
    e->page.opener = focusMark();
    e->page.state.location = previous;
    if (request.isFullScreen) {
        request.content->setParent(view_);
        e->page.widget = request.content;
        e->opaque = true;
    } else {
        auto* overlay = new PopupOverlay(request.content, config_.popupStyle, request.customPadding, request.isDismissible,
                                         request.maxWidth, view_);
        e->page.widget = overlay;
        e->opaque = false;
        connect(overlay, &PopupOverlay::dismissRequested, this, [this, overlay] {
            // pop() closes whatever is on top, so a dismissal counts only while this overlay is
            // the top entry.
            if (!root_.empty() && root_.back()->page.widget == overlay)
                pop();
        });
    }
    auto pending = std::make_shared<Pending>();
    // A full-window popup has nobody waiting, yet stays of kind popup, so location() passes over
    // it.
    if (!request.isFullScreen)
        e->page.pending = pending;
    QWidget* shown = e->page.widget;
    root_.push_back(std::move(e));
    sync();
    // The popup opens on its first control; one without a control holds the focus itself (so
    // Escape reaches it).
    if (!FocusReturn::focusFirstStop(shown))
        FocusReturn::giveFocus(shown);
    notify(NavigationAction::push, previous, previous, true);
    if (request.isFullScreen)
        co_return QVariant();
    co_return co_await wait(pending);
}

QWidget* Router::topWidget() const
{
    return root_.empty() ? nullptr : root_.back()->page.widget.data();
}

bool Router::canPop() const
{
    if (root_.empty())
        return false;
    const Entry& top = *root_.back();
    if (top.kind == Entry::Kind::shell && canPopBranch(top))
        return true;
    return root_.size() > 1;
}

// Two pages or more leave one to show. A single page counts too when it was pushed from another
// branch, as that branch is then shown instead.
bool Router::canPopBranch(const Entry& shell)
{
    const Branch& b = shell.branches[static_cast<size_t>(shell.current)];
    return b.pages.size() > 1 || (!b.pages.empty() && b.pages.back().returnBranch >= 0);
}

// Closes the top page of the current branch when the top entry is a shell that can spare it, else
// the whole top entry.
bool Router::pop(const QVariant& result)
{
    if (!canPop())
        return false;
    const QString previous = location();
    Entry& top = *root_.back();
    const bool isPopup = top.kind == Entry::Kind::popup;
    FocusMark opener;
    if (top.kind == Entry::Kind::shell && canPopBranch(top)) {
        Branch& b = top.branches[static_cast<size_t>(top.current)];
        Page page = std::move(b.pages.back());
        b.pages.pop_back();
        if (page.returnBranch >= 0 && page.returnBranch < static_cast<int>(top.branches.size()))
            top.current = page.returnBranch;
        // The branch shown needs a page, since location() and sync() go by its last one; an empty
        // branch gets its first page here.
        ensureBranchPage(top, top.current);
        // Comes before discardPage(), which would otherwise answer with an invalid value first.
        if (page.pending)
            page.pending->complete(result);
        opener = page.opener;
        discardPage(page);
    } else {
        auto e = std::move(root_.back());
        root_.pop_back();
        // A shell pushed over another page has its result and opener on its current branch's page,
        // not on the entry's own.
        Page& closed = e->kind == Entry::Kind::shell && !e->branches[static_cast<size_t>(e->current)].pages.empty()
                           ? e->branches[static_cast<size_t>(e->current)].pages.back()
                           : e->page;
        if (closed.pending)
            closed.pending->complete(result);
        opener = closed.opener;
        discardEntry(*e);
    }
    sync();
    handFocusBack(opener);
    // For a pop, the event's location is the page closed and previousLocation the one shown now;
    // for a popup both are the page below.
    notify(NavigationAction::pop, previous, location(), isPopup);
    return true;
}

// Asks the window for its focus widget, not the application, so the mark is right while the window
// is inactive too. A focus outside the view gives an empty mark.
FocusMark Router::focusMark() const
{
    QWidget* focus = view_ ? view_->window()->focusWidget() : nullptr;
    if (!focus || (focus != view_ && !view_->isAncestorOf(focus)))
        return {};
    const FocusMark mark = FocusMark::of(focus);
    // The navigator itself is no control: only the id its parked focus waits for counts.
    return focus == view_ ? FocusMark{nullptr, mark.id} : mark;
}

QWidget* Router::pageWidget() const
{
    if (root_.empty())
        return nullptr;
    const Entry& top = *root_.back();
    if (top.kind == Entry::Kind::shell) {
        const Branch& b = top.branches[static_cast<size_t>(top.current)];
        if (!b.pages.empty() && b.pages.back().widget)
            return b.pages.back().widget;
    }
    return top.page.widget;
}

void Router::handFocusBack(const FocusMark& opener)
{
    QWidget* top = topWidget();
    if (!top)
        return;
    QWidget* focus = view_->window()->focusWidget();
    // The closed entry may have handed the focus on already (a pop from a focus request).
    if (focus && focus != view_ && top->isAncestorOf(focus) && focus->isVisible())
        return;
    // The opener is looked for in the whole top entry, the first stop only in its page. When no
    // control takes the focus it parks on the view, with no id to wait for.
    if (!FocusReturn::handBack(opener, top, pageWidget()))
        FocusReturn::park(view_, nullptr);
}

void Router::focusPushedPage(const FocusMark& opener)
{
    QWidget* top = topWidget();
    QWidget* focus = view_ ? view_->window()->focusWidget() : nullptr;
    // A focus on the page left is hidden with it: Qt parks it or passes it on to the next widget
    // in the window's order, often a scroll area of the page pushed, which shows no focus. The
    // page pushed opens on its first control instead, as a popup does. A focus on a shown control
    // of the top entry (a header tab of the frame, a field the page focused itself) stays.
    if (opener.isEmpty() || !top ||
        (focus && focus != view_ && top->isAncestorOf(focus) && focus->isVisible() && !qobject_cast<QScrollArea*>(focus)))
        return;
    FocusReturn::focusFirstStop(pageWidget());
}

// Makes control the one that gets the focus when the top popup or page closes, in place of the
// opener recorded when it opened. The control must lie in the view but outside the top entry, and
// there must be an entry below to return to.
bool Router::holdFocusFor(QWidget* control)
{
    if (!view_ || !control || root_.size() < 2 || !view_->isAncestorOf(control))
        return false;
    Entry& top = *root_.back();
    if (!top.page.widget || top.page.widget == control || top.page.widget->isAncestorOf(control))
        return false;
    top.page.opener = FocusMark::of(control);
    return true;
}

// Closes what lies above the shell and shows the branch. Unlike go(), it resolves no location, so
// no redirect runs, and entries below the shell stay.
void Router::goBranch(int index, bool initialLocation)
{
    Entry* shell = shellEntry();
    if (!shell || index < 0 || index >= static_cast<int>(shell->branches.size()))
        return;
    const QString previous = location();
    size_t at = 0;
    while (root_[at].get() != shell)
        ++at;
    removeRootAbove(at + 1);
    Branch& b = shell->branches[static_cast<size_t>(index)];
    if (initialLocation)
        trimBranch(b);
    shell->current = index;
    ensureBranchPage(*shell, index);
    sync();
    notify(NavigationAction::replace, location(), previous);
}

QString Router::location() const
{
    for (auto it = root_.rbegin(); it != root_.rend(); ++it) {
        const Entry& e = **it;
        if (e.kind == Entry::Kind::popup)
            continue;
        if (e.kind == Entry::Kind::shell) {
            const Branch& b = e.branches[static_cast<size_t>(e.current)];
            return b.pages.empty() ? QString() : b.pages.back().state.location;
        }
        return e.page.state.location;
    }
    return {};
}

// Listed from bottom to top: "/home" and a pushed "/story/1" in the current branch, with "/login"
// above the shell, give these three in that order. Pages of other branches are left out.
QStringList Router::currentLocations() const
{
    QStringList out;
    for (const auto& e : root_) {
        if (e->kind == Entry::Kind::popup)
            continue;
        if (e->kind == Entry::Kind::shell) {
            for (const Page& p : e->branches[static_cast<size_t>(e->current)].pages)
                out << p.state.location;
        } else {
            out << e->page.state.location;
        }
    }
    return out;
}

bool Router::isPopupOpen() const { return !root_.empty() && root_.back()->kind == Entry::Kind::popup; }

// Must run after a change of the stack, which alone shows nothing. Its signals come before the
// focus is settled and the observers are told, so a slot sees the new stack but perhaps the old
// focus.
void Router::sync()
{
    if (!view_)
        return;
    // The topmost opaque entry and what lies on it are shown. A page with a dialog over it gives
    // 0, so both show; a full-window popup on top of them gives 2 and hides both.
    size_t firstShown = 0;
    for (size_t i = root_.size(); i-- > 0;)
        if (root_[i]->opaque) {
            firstShown = i;
            break;
        }
    for (size_t i = 0; i < root_.size(); ++i) {
        Entry& e = *root_[i];
        if (e.kind == Entry::Kind::shell) {
            Branch& b = e.branches[static_cast<size_t>(e.current)];
            if (!b.pages.empty())
                b.stack->setCurrentWidget(b.pages.back().widget);
            e.branchesView->setCurrentWidget(b.stack);
        }
        QWidget* w = e.page.widget;
        if (!w)
            continue;
        w->setGeometry(view_->rect());
        w->setVisible(i >= firstShown);
        // Raised from bottom to top, so the top entry ends in front.
        if (i >= firstShown)
            w->raise();
    }
    if (Entry* shell = shellEntry(); shell && shell->shell)
        Q_EMIT shell->shell->changed();
    Q_EMIT changed();
}

void Router::notify(NavigationAction action, const QString& location, const QString& previous, bool isPopup)
{
    const NavigationEvent event{action, location, previous, isPopup};
    for (const auto& observer : config_.observers)
        observer(event);
}

namespace {
// Suspends a coroutine on a Pending. keep holds the Pending alive, as done and waiter point into
// it.
struct PendingAwaiter {
    std::shared_ptr<void> keep;
    bool* done;
    std::coroutine_handle<>* waiter;
    // True when the result came before the wait began, as when an observer pops the page during
    // notify(); a coroutine suspended then would not be resumed.
    bool await_ready() const noexcept { return *done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { *waiter = h; }
    void await_resume() const noexcept {}
};
} // namespace

QCoro::Task<QVariant> Router::wait(std::shared_ptr<Pending> pending)
{
    co_await PendingAwaiter{pending, &pending->done, &pending->waiter};
    co_return pending->value;
}
