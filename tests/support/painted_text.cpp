/*
 * Renders a widget tree into a paint device that discards shapes and pictures and records each run
 * of text with its widget, look and geometry in the root's coordinates. An application-wide event
 * filter notes which widget received the latest paint event, because a paint engine is handed text
 * without its widget. The engine joins that note to the painter's state as each run arrives. The
 * filter must therefore be installed before the render and outlive the device, which holds a
 * reference to it.
 */
#include "painted_text.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QTextItem>
#include <QWidget>

namespace {

// Which widget is painting: the receiver of the latest paint event (a widget's paint ends
// before its children's begin).
class PaintWatch : public QObject {
public:
    QPointer<QWidget> current;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees events of objects that are not widgets too, so the type test has to
        // precede the cast.
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            current = static_cast<QWidget*>(watched);
        // Returning true would swallow the paint event, and the widget would draw no text.
        return false;
    }
};

// Draws nothing; keeps the texts.
class RecordingEngine : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating any, so transform and opacity are
    // applied by hand in drawTextItem.
    RecordingEngine(const QWidget& root, const PaintWatch& watch) : QPaintEngine(AllFeatures), root_(root), watch_(watch) {}

    QList<PaintedText> texts;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return User; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawRects(const QRect*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QWidget* w = watch_.current;
        QPainter* painter = this->painter();
        if (!w || !painter || item.text().trimmed().isEmpty())
            return;
        PaintedText t;
        t.widget = w;
        // Text painted on a viewport is credited to its scroll area; the geometry below still uses
        // the viewport itself.
        if (const QWidget* parent = w->parentWidget()) {
            const auto* area = qobject_cast<const QAbstractScrollArea*>(parent);
            if (area && area->viewport() == w) {
                t.widget = area;
                t.inViewport = true;
            }
        }
        t.text = item.text();
        t.font = item.font();
        // QFont::pixelSize() is -1 for a font sized in points; QFontInfo then gives the resolved
        // size.
        t.pixelSize = t.font.pixelSize() > 0 ? t.font.pixelSize() : QFontInfo(t.font).pixelSize();
        t.color = painter->pen().color();
        // A pen alpha of 0.5 under a painter opacity of 0.5 is recorded as 0.25.
        t.color.setAlphaF(t.color.alphaF() * painter->opacity());

        const QTransform m = painter->deviceTransform();
        t.upright = m.type() <= QTransform::TxScale;
        const QFontMetricsF fm(t.font);
        const QRectF ink = fm.tightBoundingRect(t.text).translated(p);
        t.ink = m.map(QPolygonF(ink));
        // p lies on the baseline: with y 20, ascent 12 and descent 4 the box runs from 8 to 24
        // before the transform.
        t.line = m.map(QPolygonF(QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent())));
        t.baseline = m.map(p);

        const QPoint origin = w == &root_ ? QPoint() : w->mapTo(&root_, QPoint());
        t.allowed = QRectF(QRect(origin, w->size()));
        // Without clipping the bounding rect is empty and would cut `allowed` to nothing. It is in
        // the painter's logical coordinates, hence the mapping.
        if (painter->hasClipping())
            t.allowed &= m.mapRect(painter->clipBoundingRect());
        t.shown = t.allowed;
        // An empty system clip is taken as no limit, not as nothing visible.
        const QRegion reached = systemClip();
        if (!reached.isEmpty())
            t.shown &= QRectF(reached.boundingRect());
        texts << t;
    }

private:
    const QWidget& root_;
    const PaintWatch& watch_;
};

// A device the size of the root, with the root's resolution so that fonts shape alike.
class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(const QWidget& root, const PaintWatch& watch) : root_(root), engine_(root, watch) {}

    QPaintEngine* paintEngine() const override { return &engine_; }
    QList<PaintedText>& texts() { return engine_.texts; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return root_.width();
        case PdmHeight: return root_.height();
        case PdmWidthMM: return root_.widthMM();
        case PdmHeightMM: return root_.heightMM();
        case PdmNumColors: return 0;
        case PdmDepth: return 32;
        case PdmDpiX: return root_.logicalDpiX();
        case PdmDpiY: return root_.logicalDpiY();
        case PdmPhysicalDpiX: return root_.physicalDpiX();
        case PdmPhysicalDpiY: return root_.physicalDpiY();
        // A ratio of 1 keeps one device pixel equal to one unit of the root, whatever the screen's
        // scaling; the scaled metric below must state the same ratio.
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    const QWidget& root_;
    // Mutable because paintEngine() is const yet must hand out a modifiable engine.
    mutable RecordingEngine engine_;
};

} // namespace

QList<PaintedText> paintedTexts(QWidget& root)
{
    PaintWatch watch;
    RecordingDevice device(root, watch);
    qApp->installEventFilter(&watch);
    root.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    qApp->removeEventFilter(&watch);
    return std::move(device.texts());
}
