#include "presentation/side_panes/adaptive_screen_container.h"

#include "foundation/logging/log_hub.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/common_widgets/style/scale.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "presentation/side_panes/side_pane_registry.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int kGap = 24;

// A half that takes exactly half the row, whatever its content asks for.
QWidget* makeHalf()
{
    auto* half = new QWidget;
    QSizePolicy p(QSizePolicy::Ignored, QSizePolicy::Preferred);
    p.setHorizontalStretch(1);
    half->setSizePolicy(p);
    auto* layout = new QVBoxLayout(half);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return half;
}

// Content that does not ask for the height stands at the top of its half.
void addTopAligned(QVBoxLayout* layout, QWidget* content)
{
    layout->addWidget(content);
    if (!(content->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag))
        layout->addStretch(1);
}

// A pane in a holder of its own, so replacing it leaves nothing behind in the half.
QWidget* holderFor(QWidget* pane)
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    addTopAligned(layout, pane);
    return holder;
}

QString pathOf(const QString& location)
{
    const qsizetype q = location.indexOf(QLatin1Char('?'));
    return q < 0 ? location : location.left(q);
}

} // namespace

SidePaneSource chooseSidePane(const QString& path, bool hasOwnElement, const AdaptiveScreenState& state)
{
    const auto statePane = [](const std::optional<PaneDescriptor>& pane, SidePaneSource source) {
        return pane ? source : SidePaneSource::none;
    };
    if (path == QLatin1String("/home"))
        return hasOwnElement ? SidePaneSource::own : statePane(state.homeScreenWidget, SidePaneSource::home);
    if (path == QLatin1String("/settings"))
        return statePane(state.settingsScreenWidget, SidePaneSource::settings);
    if (path == QLatin1String("/subscription_desktop"))
        return statePane(state.subscriptionScreenWidget, SidePaneSource::subscription);
    if (path == QLatin1String("/exceptions") || path == QLatin1String("/auth"))
        return hasOwnElement ? SidePaneSource::own : SidePaneSource::none;
    return SidePaneSource::none;
}

AdaptiveScreenContainer::AdaptiveScreenContainer(Params params, QWidget* parent)
    : QWidget(parent), params_(std::move(params)), panes_(params_.panes), own_(params_.sideElement)
{
    row_ = new QHBoxLayout(this);
    row_->setSpacing(scaledPx(kGap));
    left_ = makeHalf();
    right_ = makeHalf();
    row_->addWidget(left_, 1);
    row_->addWidget(right_, 1);

    auto* leftLayout = static_cast<QVBoxLayout*>(left_->layout());
    if (params_.mainContent) {
        if (params_.scrollable) {
            leftLayout->addWidget(verticalScroll(params_.mainContent));
        } else {
            addTopAligned(leftLayout, params_.mainContent);
        }
    }
    if (own_) {
        ownHolder_ = holderFor(own_);
        right_->layout()->addWidget(ownHolder_);
        ownHolder_->hide();
    }
    applyOuterMargin();
    setProperty(kFocusParkingProperty, true);

    if (panes_)
        listen(panes_.data(), this, [this](const AdaptiveScreenState&) {
            dirty_ = true;
            refresh();
        });
    params_.navigator.onChanged(this, [this] {
        dirty_ = true;
        refresh();
    });
}

QMargins AdaptiveScreenContainer::defaultOuterMargin(qreal windowWidth)
{
    return QMargins(scaledPx(24), scaledPx(16), scaledPx(24), scaledPx(windowWidth > 1500 ? 24 : 12));
}

QWidget* AdaptiveScreenContainer::sidePane() const
{
    switch (source_) {
    case SidePaneSource::own:
        return own_;
    case SidePaneSource::none:
        return nullptr;
    default:
        return built_;
    }
}

void AdaptiveScreenContainer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    applyOuterMargin();
    refresh();
}

void AdaptiveScreenContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyOuterMargin();
}

void AdaptiveScreenContainer::applyOuterMargin()
{
    const QMargins m = params_.outerMargin ? params_.outerMargin->margins() : defaultOuterMargin(window()->width());
    if (row_->contentsMargins() != m)
        row_->setContentsMargins(m);
}

void AdaptiveScreenContainer::refresh()
{
    // A hidden page waits: building its pane now would make a second live copy of the view
    // the visible page shows.
    if (!dirty_ || !isVisible())
        return;
    dirty_ = false;
    const AdaptiveScreenState state = panes_ ? panes_->state() : AdaptiveScreenState{};
    const QString path = pathOf(params_.navigator.currentPath());
    source_ = chooseSidePane(path, own_ != nullptr, state);

    std::optional<PaneDescriptor> wanted;
    switch (source_) {
    case SidePaneSource::home:
        wanted = state.homeScreenWidget;
        break;
    case SidePaneSource::settings:
        wanted = state.settingsScreenWidget;
        break;
    case SidePaneSource::subscription:
        wanted = state.subscriptionScreenWidget;
        break;
    default:
        break;
    }
    bool handOn = false;
    if (wanted != builtFor_) {
        QWidget* focus = window()->focusWidget();
        const bool inPane = focus && builtHolder_ && builtHolder_->isAncestorOf(focus);
        // The pane holds the focus, or a control of this page lost it and it is parked here.
        handOn = focus && (focus == this || inPane);
        // A pane that follows one holding the focus has the same opener; else it is the control
        // with the focus now. The pane at rest is no step of a row: a control of it (the speed
        // test, the FAQ) opens a row of its own, as a control of the page does.
        if (!handOn || (inPane && builtFor_ && isPaneAtRest(*builtFor_)))
            opener_ = focus && isAncestorOf(focus) ? FocusMark::of(focus) : FocusMark{};
        // Released later, not at once: a view often resets its own pane from one of its own
        // buttons, whose click is still being delivered.
        if (builtHolder_) {
            // The focus stays on this page: hiding the focused control would hand it to the next
            // one in the window's order, a header tab, which would then show its focus ring.
            if (handOn)
                FocusReturn::giveFocus(this);
            right_->layout()->removeWidget(builtHolder_);
            builtHolder_->hide();
            builtHolder_->deleteLater();
        }
        built_ = nullptr;
        builtFor_ = wanted;
        if (wanted) {
            built_ = SidePaneRegistry::build(*wanted);
            if (built_) {
                builtHolder_ = holderFor(built_);
                right_->layout()->addWidget(builtHolder_);
                if (LogHub* log = params_.log)
                    log->debug(QStringLiteral("adaptive_screen_container side pane: ") + wanted->kind);
            }
        }
    }
    if (ownHolder_)
        ownHolder_->setVisible(source_ == SidePaneSource::own);
    if (builtHolder_)
        builtHolder_->setVisible(source_ != SidePaneSource::own && source_ != SidePaneSource::none);
    if (handOn) {
        const bool atRest = !built_ || !builtFor_ || isPaneAtRest(*builtFor_);
        if (atRest || !FocusReturn::focusFirstStop(builtHolder_))
            FocusReturn::handBack(opener_, this, left_);
    }
}
