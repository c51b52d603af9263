/*
 * Builds see-through vertical scroll areas, fades their cut edges and gives the application's
 * scroll bars the theme's look. verticalScroll() wraps the content in a VerticalScrollArea, which
 * resizes it when the area or the content's layout changes, and passes the area to
 * fadeScrollEdges(). That adds two EdgeFade bands, which follow the scroll bar and the viewport to
 * decide where they stand and whether they show. ScrollBarLook works apart from these, setting a
 * style sheet on bars as they are polished and again when the theme changes.
 */
#include "presentation/common_widgets/layout/scroll_app.h"

#include "core/config/focus/focus_service.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/theme_app.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// QScrollArea's own resizable mode widens the content to its minimum width (cut on the right,
// as nothing scrolls sideways), so this one sizes the content itself.
class VerticalScrollArea : public QScrollArea {
public:
    explicit VerticalScrollArea(QWidget* content)
    {
        setWidget(content);
        // Lets a layout request from the content, such as a text growing longer, trigger a new
        // fit() without the area being resized.
        content->installEventFilter(this);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            fit();
        // Passed on because QScrollArea uses the same filter to update its scroll bars when the
        // content is resized.
        return QScrollArea::eventFilter(watched, event);
    }

    // Tab and Shift+Tab show the control they reach as a focus request does, with the room above it.
    bool focusNextPrevChild(bool next) override
    {
        if (!QScrollArea::focusNextPrevChild(next))
            return false;
        // Runs after the base call has moved the focus; the ancestor test leaves out a focus that
        // went to a widget outside the content.
        if (QWidget* focus = QApplication::focusWidget(); focus && widget() && widget()->isAncestorOf(focus))
            FocusService::showWithRoom(*this, *focus);
        return true;
    }

private:
    void fit()
    {
        QWidget* content = widget();
        if (!content)
            return;
        const int width = viewport()->width();
        // The viewport's height is the floor: in a viewport 600 high, content needing 400 becomes
        // 600, and content needing 900 gets 900 and scrolls.
        int height = std::max({viewport()->height(), content->minimumSizeHint().height(), content->minimumHeight()});
        // A layout answers for its content's height at this width; content without a layout is
        // asked directly, if its size policy says that height depends on width.
        if (const QLayout* layout = content->layout(); layout && layout->hasHeightForWidth())
            height = std::max(height, layout->totalMinimumHeightForWidth(width));
        else if (!layout && content->sizePolicy().hasHeightForWidth())
            height = std::max(height, content->heightForWidth(width));
        // The content's maximum height is applied last, so it wins even over the viewport's
        // height.
        content->resize(width, std::min(height, content->maximumHeight()));
    }
};

} // namespace

QScrollArea* verticalScroll(QWidget* content, std::function<QColor()> background)
{
    auto* scroll = new VerticalScrollArea(content);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No stop of its own: Tab goes to the controls inside, and the area scrolls to each.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false); // setWidget() turns it on
    fadeScrollEdges(scroll, std::move(background));
    return scroll;
}

namespace {

// One band over an edge of the viewport, shown while the content goes on past that edge.
class EdgeFade : public QWidget {
public:
    enum class Edge { top, bottom };

    // The band is a child of the area and not of the viewport, so scrolling the viewport's
    // contents does not carry it along.
    EdgeFade(QAbstractScrollArea* area, Edge edge, std::function<QColor()> background)
        : QWidget(area), area_(area), edge_(edge), background_(std::move(background))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setProperty("layoutCheckEdgeFade", edge == Edge::top ? QStringLiteral("top") : QStringLiteral("bottom"));
        QScrollBar* bar = area->verticalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, [this] { follow(); });
        connect(bar, &QScrollBar::rangeChanged, this, [this] { follow(); });
        // The edge can shift through a resize or move without any signal from the scroll bar, so
        // the area and its viewport are watched too.
        area->installEventFilter(this);
        area->viewport()->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::LayoutRequest)
            follow();
        // The band only observes: returning false lets the event go on to its receiver.
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QColor solid = background_();
        QColor clear = solid;
        // The same colour at alpha 0, so the band runs from opaque at the viewport's edge to
        // nothing on the content's side.
        clear.setAlpha(0);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, edge_ == Edge::top ? solid : clear);
        gradient.setColorAt(1, edge_ == Edge::top ? clear : solid);
        QPainter(this).fillRect(rect(), gradient);
    }

private:
    void follow()
    {
        const QScrollBar* bar = area_->verticalScrollBar();
        const QRect port = area_->viewport()->geometry();
        // At most a third of the viewport, so that the two bands never meet: a height of 30 gives
        // bands of 10, not 24.
        const int band = std::min(kEdgeFade, port.height() / 3);
        // QRect::bottom() is top + height - 1, hence the + 1: for a viewport at y 0 and 100 high,
        // the lower band of 24 starts at 76.
        setGeometry(port.left(), edge_ == Edge::top ? port.top() : port.bottom() + 1 - band, port.width(), band);
        // When the content fits, minimum and maximum are equal and both bands hide.
        const bool more = edge_ == Edge::top ? bar->value() > bar->minimum() : bar->value() < bar->maximum();
        setVisible(more && band > 0);
        raise();
    }

    QAbstractScrollArea* area_;
    Edge edge_;
    std::function<QColor()> background_;
};

} // namespace

QColor pageBackground() { return CurrentTheme::data().scaffoldBackgroundColor; }

void fadeScrollEdges(QAbstractScrollArea* area, std::function<QColor()> background)
{
    // The area owns both bands as their parent. The callback is copied here because the next line
    // moves it away.
    new EdgeFade(area, EdgeFade::Edge::top, background);
    new EdgeFade(area, EdgeFade::Edge::bottom, std::move(background));
}

namespace {

void giveThemeLook(QScrollBar* bar, const QString& sheet)
{
    // A sheet the bar already has is not set again, which spares it another style pass.
    if (bar->styleSheet() != sheet)
        bar->setStyleSheet(sheet);
}

class ScrollBarLook : public QObject {
public:
    explicit ScrollBarLook(QObject* owner) : QObject(owner)
    {
        // An application-wide filter also reaches bars created later and in other windows, without
        // their having to register.
        qApp->installEventFilter(this);
        // Not at once: bars that exist now have their look or get it when they are polished.
        QObject::connect(&CurrentTheme::instance(), &CurrentTheme::changed, this, [] {
            // Built once per theme change and shared by all bars in the loop.
            const QString sheet = ThemeApp::styleSheet(CurrentTheme::data());
            for (QWidget* widget : QApplication::allWidgets())
                if (auto* bar = qobject_cast<QScrollBar*>(widget))
                    giveThemeLook(bar, sheet);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Polish comes before a widget is first shown, so the bar has its look from its first
        // paint.
        if (event->type() == QEvent::Polish)
            if (auto* bar = qobject_cast<QScrollBar*>(watched))
                giveThemeLook(bar, ThemeApp::styleSheet(CurrentTheme::data()));
        return false;
    }
};

} // namespace

// The owner is the helper's QObject parent, so destroying it ends both the filter and the theme
// connection.
void themeEveryScrollBar(QObject* owner) { new ScrollBarLook(owner); }
