/*
 * Draws the window's own title bar and turns mouse input on it into window actions. The drag area
 * acts directly on the top-level Qt window, while the two buttons go through the WindowController
 * given to TitleBar. The buttons keep their own hover state and paint an overlay under the icon
 * from it.
 */
#include "presentation/screens/shared/title_bar.h"

#include "core/config/theme/current_theme.h"
#include "core/config/window/window_controller.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

namespace {

// Press and move: the system moves the window; a double click maximises or restores it.
class DragArea : public QWidget {
public:
    explicit DragArea(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("title_bar_drag_area")); }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // windowHandle() is null until the native window exists, hence the test. Once started, the
        // system follows the mouse itself, so no move handler is needed here.
        if (event->button() == Qt::LeftButton && window()->windowHandle())
            window()->windowHandle()->startSystemMove();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // The state is read from the window at each double click rather than remembered, so it
        // stays right when the window was maximised by other means.
        QWidget* top = window();
        if (top->isMaximized())
            top->showNormal();
        else
            top->showMaximized();
    }
};

} // namespace

TitleBarButton::TitleBarButton(const QString& icon, QWidget* parent) : QAbstractButton(parent)
{
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
    // Clicking a title bar button leaves the keyboard focus where it was on the page.
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* svg = new SvgIconApp({.asset = icon, .size = kIconSize}, this);
    // Presses on the icon go to the button itself, so the whole square of 28 acts as one target.
    svg->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(svg, 0, Qt::AlignCenter);
}

QColor TitleBarButton::overlayColor(bool darkTheme) { return darkTheme ? QColor(0xFF2E3139u) : QColor(0xFFC3C2BDu); }

void TitleBarButton::paintEvent(QPaintEvent*)
{
    // At rest nothing is painted and the bar's colour shows through. isDown() keeps the overlay
    // while the button is held, even if the pointer has left it.
    if (!hovered_ && !isDown())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    // The theme is asked at each paint, so the overlay needs no notice of a theme change.
    p.fillPath(path, overlayColor(CurrentTheme::isDark()));
}

void TitleBarButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    // The overlay depends on hovered_, so a change of it has to ask for a repaint.
    update();
    QAbstractButton::enterEvent(event);
}

void TitleBarButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

TitleBar::TitleBar(std::shared_ptr<WindowController> window, QWidget* parent) : QWidget(parent), window_(std::move(window))
{
    setObjectName(QStringLiteral("title_bar"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 24, 0);
    row->setSpacing(4);
    dragArea_ = new DragArea(this);
    minimize_ = new TitleBarButton(QStringLiteral("assets/icons/collapse.svg"), this);
    minimize_->setObjectName(QStringLiteral("title_bar_minimize"));
    close_ = new TitleBarButton(QStringLiteral("assets/icons/close.svg"), this);
    close_->setObjectName(QStringLiteral("title_bar_close"));
    // The drag area is the only part that stretches. In a bar 800 wide it gets 800 - 24 - 2 * 28 -
    // 2 * 4 = 712.
    row->addWidget(dragArea_, 1);
    row->addWidget(minimize_);
    row->addWidget(close_);
    connect(minimize_, &QAbstractButton::clicked, this, [this] {
        // The controller may be null; the bar still shows then, but both buttons do nothing.
        if (window_)
            window_->minimize();
    });
    connect(close_, &QAbstractButton::clicked, this, [this] {
        if (!window_)
            return;
        // The window is hidden through the controller rather than closed.
        window_->setSkipTaskbar(true);
        window_->hide();
    });
}

void TitleBar::paintEvent(QPaintEvent*)
{
    // The drag area paints nothing of its own, so this one fill colours the whole bar.
    QPainter(this).fillRect(rect(), CurrentTheme::data().primaryColor);
}
