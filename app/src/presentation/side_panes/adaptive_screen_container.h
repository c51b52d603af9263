#pragma once
// The two-pane body of the desktop tab pages: the main content on the left (in a vertical
// scroll area when asked) and the side pane on the right, two equal halves 24 apart, inside the
// outer margin (the given one, else 24 left and right, 16 at the top and at the bottom 24 when
// the window is wider than 1500, else 12).
//
// The side pane follows the navigator's location and the adaptive-screen holder:
//   "/home"                  the own side element when given, else the holder's home pane
//   "/settings"              the holder's settings pane (an own element is ignored)
//   "/subscription_desktop"  the holder's subscription pane
//   "/exceptions", "/auth"   the own side element
//   anything else, or no pane: an empty right half that keeps its width.
// A holder's pane is a descriptor; its view is built (SidePaneRegistry) when the descriptor
// changes and kept while an emit repeats it. A hidden container catches up when shown.
//
// The keyboard focus: a control of the page that is hidden or disabled while it holds the focus
// parks it on the container (FocusReturn), so Tab goes on from the page's first control. A pane
// replaced while it holds the focus (or while the focus is parked) hands it on: a pane at rest
// (isPaneAtRest) gives it back to the control that had the focus when the first of the panes in
// a row opened (its opener, of the page or of the pane at rest; else the control made anew with
// the opener's focus id, else the page's first control); any other pane takes it on its first
// control, as a popup does.

#include "foundation/router/focus_return.h"
#include "foundation/router/navigator.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_state.h"
#include "presentation/common_widgets/layout/padding_app.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class AdaptiveScreenCubit;
class LogHub;
class QHBoxLayout;

enum class SidePaneSource { none, own, home, settings, subscription };

// Which pane the right half shows at `path` (a location without its query).
SidePaneSource chooseSidePane(const QString& path, bool hasOwnElement, const AdaptiveScreenState& state);

class AdaptiveScreenContainer : public QWidget {
public:
    struct Params {
        QWidget* mainContent = nullptr;
        bool scrollable = false;
        std::optional<PaddingApp> outerMargin;
        QWidget* sideElement = nullptr;
        AdaptiveScreenCubit* panes = nullptr; // the holder's panes (may be null: the own element only)
        Navigator navigator;                  // whose location chooses the pane
        LogHub* log = nullptr;                // where each side pane built is logged (may be null)
    };

    explicit AdaptiveScreenContainer(Params params, QWidget* parent = nullptr);

    static QMargins defaultOuterMargin(qreal windowWidth);

    QWidget* leftHalf() const { return left_; }
    QWidget* rightHalf() const { return right_; }
    // What the right half shows now: the own element, a built pane, or null when empty.
    QWidget* sidePane() const;
    SidePaneSource source() const { return source_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void applyOuterMargin();
    void place(QWidget* pane);

    Params params_;
    QPointer<AdaptiveScreenCubit> panes_;
    QHBoxLayout* row_ = nullptr;
    QWidget* left_ = nullptr;
    QWidget* right_ = nullptr;
    QPointer<QWidget> own_;
    QPointer<QWidget> ownHolder_;
    QPointer<QWidget> built_;
    QPointer<QWidget> builtHolder_;
    std::optional<PaneDescriptor> builtFor_;
    FocusMark opener_; // of the pane built
    SidePaneSource source_ = SidePaneSource::none;
    bool dirty_ = true;
};
