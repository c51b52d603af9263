#include "layout_check.h"

#include "painted_text.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <cmath>
#include <limits>

namespace {

// Rounding of layout and font metrics: less than this is not a visible fault.
constexpr qreal kSlack = 1.0;

constexpr QChar kEllipsis(0x2026);

QString shortText(QString text)
{
    text.replace(QChar::LineSeparator, QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.size() > 60 ? text.left(57) + QStringLiteral("...") : text;
}

QString describe(const QWidget* w)
{
    return QStringLiteral("%1 '%2'").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

bool allows(const QWidget* w, const QString& kind)
{
    const QString value = w->property(kLayoutCheckAllowed).toString();
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    for (const QString& k : value.left(colon).split(QLatin1Char(',')))
        if (k.trimmed() == kind)
            return true;
    return false;
}

QString sizeText(qreal w, qreal h)
{
    return QStringLiteral("%1x%2").arg(std::ceil(w)).arg(std::ceil(h));
}

QString rectText(const QRectF& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(std::floor(r.x())).arg(std::floor(r.y())).arg(std::ceil(r.width())).arg(std::ceil(r.height()));
}

// An ellipsis the painter drew that the widget's own text does not have: the text was shortened.
bool shortened(const PaintedText& t)
{
    if (!t.text.contains(kEllipsis))
        return false;
    for (const char* name : {"text", "placeholderText"})
        if (t.widget->property(name).toString().contains(kEllipsis))
            return false;
    return true;
}

// The sides where the text reaches out of the area its widget may draw in: across by its advance
// (what the layout gives each glyph; the glyph boxes carry a pixel of smoothing), up and down
// by its glyphs.
QStringList cutSides(const PaintedText& t)
{
    QStringList sides;
    const QRectF advance = t.line.boundingRect();
    const QRectF ink = t.ink.boundingRect();
    // A scroll area's content moves under its viewport, which must still hold one line of it; a
    // field moves its line sideways.
    if (t.inViewport) {
        if (ink.height() > t.allowed.height() + kSlack)
            sides << QStringLiteral("top") << QStringLiteral("bottom");
        return sides;
    }
    const bool sideways = !qobject_cast<const QLineEdit*>(t.widget);
    if (sideways && t.allowed.left() - advance.left() > kSlack)
        sides << QStringLiteral("left");
    if (sideways && advance.right() - t.allowed.right() > kSlack)
        sides << QStringLiteral("right");
    if (t.allowed.top() - ink.top() > kSlack)
        sides << QStringLiteral("top");
    if (ink.bottom() - t.allowed.bottom() > kSlack)
        sides << QStringLiteral("bottom");
    return sides;
}

// Text in the widget's disabled colour belongs to a control that is off (a greyed menu entry);
// its contrast is not asked for.
bool inDisabledColour(const PaintedText& t)
{
    const QPalette& palette = t.widget->palette();
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        const QColor off = palette.color(QPalette::Disabled, role);
        if (off.rgb() == t.color.rgb() && off != palette.color(QPalette::Active, role))
            return true;
    }
    return false;
}

// The same text drawn again a pixel or two away by the same widget: the style's embossed look
// of disabled text, whose first draw is a shadow under the second.
bool embossed(const PaintedText& a, const PaintedText& b)
{
    const QPointF d = a.baseline - b.baseline;
    return a.widget == b.widget && a.text == b.text && std::abs(d.x()) <= 2 && std::abs(d.y()) <= 2;
}

// The last word of `before` and the first of `after`, when a line break falls between two
// letters or digits.
QString brokenWord(const QString& before, const QString& after)
{
    if (before.isEmpty() || after.isEmpty() || !before.back().isLetterOrNumber() || !after.front().isLetterOrNumber())
        return {};
    qsizetype from = before.size() - 1;
    while (from > 0 && before[from - 1].isLetterOrNumber())
        --from;
    qsizetype to = 0;
    while (to < after.size() && after[to].isLetterOrNumber())
        ++to;
    return before.mid(from) + QLatin1Char('/') + after.left(to);
}

// One painted line: the runs of one widget on one baseline.
struct Line {
    const PaintedText* first = nullptr;
    QString text;
    qreal left = 0, right = 0;
};

// Whether `t` goes on `line` (the next run of the same line, where the last one ended).
bool sameLine(const Line& line, const PaintedText& t)
{
    return line.first && line.first->widget == t.widget && t.upright && line.first->upright && line.first->font == t.font
        && std::abs(line.first->baseline.y() - t.baseline.y()) < 0.5 && std::abs(t.line.boundingRect().left() - line.right) < kSlack;
}

// Wrapping breaks inside a word only where a line holds nothing but that word and the word does
// not fit: the line has no space, and the next line's first letter would not have fitted after it.
// (A painted run carries no trailing space, so this tells a word cut apart from two words.)
bool wrappedInsideAWord(const Line& line, const PaintedText& next)
{
    if (std::any_of(line.text.cbegin(), line.text.cend(), [](QChar c) { return c.isSpace(); }))
        return false;
    const qreal letter = QFontMetricsF(next.font).horizontalAdvance(next.text.front());
    return line.right + letter > line.first->allowed.right() - kSlack;
}

// Whether `t` starts the line below `line` in the same column and font (the next line of a
// wrapped text).
bool nextLine(const Line& line, const PaintedText& t)
{
    if (!line.first || line.first->widget != t.widget || !t.upright || !line.first->upright || line.first->font != t.font)
        return false;
    const qreal pitch = t.baseline.y() - line.first->baseline.y();
    const qreal height = QFontMetricsF(t.font).height();
    const QRectF box = t.line.boundingRect();
    return pitch > 0.6 * height && pitch < 2 * height && box.left() < line.right && box.right() > line.left;
}

bool isScrollContent(const QWidget* w)
{
    const QWidget* viewport = w->parentWidget();
    const auto* area = viewport ? qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
    return area && area->viewport() == viewport;
}

// The scroll area whose content `w` is part of (the nearest), or none.
const QAbstractScrollArea* contentAreaOf(const QWidget* w)
{
    for (const QWidget* p = w; p && p->parentWidget(); p = p->parentWidget())
        if (isScrollContent(p))
            return qobject_cast<const QAbstractScrollArea*>(p->parentWidget()->parentWidget());
    return nullptr;
}

bool isEdgeFade(const QWidget* w) { return w->property(kLayoutCheckEdgeFade).isValid(); }

// Whether a shown fade of `area` lies over its viewport's `edge`.
bool fadedEdge(const QAbstractScrollArea* area, const QString& edge)
{
    for (const QObject* o : area->children())
        if (const auto* w = qobject_cast<const QWidget*>(o); w && w->isVisibleTo(area) && w->property(kLayoutCheckEdgeFade).toString() == edge)
            return true;
    return false;
}

// The tree in paint order (parents before children, later siblings above earlier ones), with the
// part of each widget that is inside all of its ancestors, in root coordinates.
struct Node {
    const QWidget* widget;
    QRect visible;
    int end; // one past the last node of its subtree
};

void collect(const QWidget* root, const QWidget* w, QRect clip, QList<Node>& nodes)
{
    const QRect inRoot(w == root ? QPoint(0, 0) : w->mapTo(root, QPoint(0, 0)), w->size());
    const QRect visible = inRoot.intersected(clip);
    const qsizetype index = nodes.size();
    nodes << Node{w, visible, 0};
    if (!visible.isEmpty()) {
        for (QObject* o : w->children()) {
            auto* child = qobject_cast<QWidget*>(o);
            if (child && !child->isWindow() && child->isVisibleTo(w))
                collect(root, child, visible, nodes);
        }
    }
    nodes[index].end = int(nodes.size());
}

// The first text painted inside `w` (for naming a widget that has none of its own).
QString firstText(const QWidget* w, const QList<PaintedText>& texts)
{
    for (const PaintedText& t : texts)
        if (t.widget == w || w->isAncestorOf(t.widget))
            return shortText(t.text);
    return {};
}

QColor over(const QColor& top, const QColor& bottom)
{
    const qreal a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a));
}

// The colour most of the picture shows inside `rect` (root coordinates): the background the
// text is drawn on, since glyphs cover only a part of their lines.
QColor backgroundUnder(const QImage& picture, QRectF rect, qreal dpr, const QColor& base)
{
    const QRect px = QRectF(rect.topLeft() * dpr, rect.size() * dpr).toAlignedRect().intersected(picture.rect());
    struct Bucket { int count = 0; double r = 0, g = 0, b = 0, a = 0; };
    QHash<int, Bucket> buckets;
    for (int y = px.top(); y <= px.bottom(); ++y) {
        for (int x = px.left(); x <= px.right(); ++x) {
            const QRgb c = picture.pixel(x, y);
            const int key = (qRed(c) >> 3) << 15 | (qGreen(c) >> 3) << 10 | (qBlue(c) >> 3) << 5 | (qAlpha(c) >> 3);
            Bucket& b = buckets[key];
            ++b.count;
            b.r += qRed(c);
            b.g += qGreen(c);
            b.b += qBlue(c);
            b.a += qAlpha(c);
        }
    }
    const Bucket* best = nullptr;
    for (const Bucket& b : buckets)
        if (!best || b.count > best->count)
            best = &b;
    if (!best)
        return base;
    const QColor mode(int(best->r / best->count), int(best->g / best->count), int(best->b / best->count), int(best->a / best->count));
    return over(mode, base);
}

// The colour most pixels of `rects` show (pixel coordinates), over `base`.
QColor dominantColour(const QImage& picture, const QList<QRect>& rects, const QColor& base)
{
    QHash<QRgb, int> counts;
    for (const QRect& r : rects) {
        const QRect px = r.intersected(picture.rect());
        for (int y = px.top(); y <= px.bottom(); ++y)
            for (int x = px.left(); x <= px.right(); ++x)
                ++counts[picture.pixel(x, y)];
    }
    QRgb best = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return most == 0 ? base : over(QColor::fromRgba(best), base);
}

using AddProblem = std::function<void(const QWidget*, const QString& kind, const QString& text, const QString& detail)>;

// Fills that tell a state, against what lies around them, and scroll bars in the platform's look.
void stateLookProblems(const QList<Node>& nodes, const QImage& picture, qreal dpr, const QColor& base,
                       const QList<PaintedText>& painted, const AddProblem& add)
{
    constexpr int kBand = 3;        // the band around a fill, in logical pixels
    constexpr int kInset = 2;       // the fill's own edge (its outline, its smoothing) is left out
    constexpr int kThinBar = 8;     // the theme's scroll bar
    for (int i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        const QWidget* w = n.widget;
        bool covered = n.visible.isEmpty();
        for (int j = n.end; j < nodes.size() && !covered; ++j)
            covered = nodes[j].visible.contains(n.visible);
        if (covered)
            continue;
        if (w->property(kLayoutCheckFill).toBool()) {
            const auto toPx = [dpr](const QRect& r) {
                return QRectF(r.topLeft() * dpr, r.size() * dpr).toAlignedRect();
            };
            // A thin mark (a bar) has no edge of its own to leave out.
            const int inset = std::min({kInset, (n.visible.width() - 1) / 4, (n.visible.height() - 1) / 4});
            const QRect inside = n.visible.adjusted(inset, inset, -inset, -inset);
            const QRect outer = n.visible.adjusted(-kBand, -kBand, kBand, kBand);
            const QList<QRect> band{QRect(outer.left(), outer.top(), outer.width(), kBand),
                                    QRect(outer.left(), n.visible.bottom() + 1, outer.width(), kBand),
                                    QRect(outer.left(), n.visible.top(), kBand, n.visible.height()),
                                    QRect(n.visible.right() + 1, n.visible.top(), kBand, n.visible.height())};
            QList<QRect> bandPx;
            for (const QRect& r : band)
                bandPx << toPx(r);
            const QColor fill = dominantColour(picture, {toPx(inside)}, base);
            const QColor around = dominantColour(picture, bandPx, base);
            const double ratio = contrastRatio(fill, around);
            if (ratio < 3.0)
                add(w, QStringLiteral("fill"), firstText(w, painted),
                    QStringLiteral("the state's fill %1 on %2 is %3:1, needs 3:1").arg(fill.name(), around.name()).arg(ratio, 0, 'f', 2));
        }
        if (const auto* bar = qobject_cast<const QScrollBar*>(w)) {
            QStyleOptionSlider option;
            option.initFrom(bar);
            option.orientation = bar->orientation();
            option.minimum = bar->minimum();
            option.maximum = bar->maximum();
            option.sliderPosition = bar->sliderPosition();
            option.sliderValue = bar->value();
            option.singleStep = bar->singleStep();
            option.pageStep = bar->pageStep();
            option.subControls = QStyle::SC_All;
            const QRect arrow = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar);
            const int thickness = bar->orientation() == Qt::Vertical ? bar->width() : bar->height();
            if (!arrow.isEmpty() || thickness > kThinBar)
                add(w, QStringLiteral("scrollbar"), QString(),
                    QStringLiteral("%1 px thick%2, the theme's bar is %3 px without arrows")
                        .arg(thickness)
                        .arg(arrow.isEmpty() ? QString() : QStringLiteral(" with arrows"))
                        .arg(kThinBar));
        }
    }
}

// Keyboard stops: what Tab reaches.
bool isKeyboardStop(const QWidget* w)
{
    return !w->isWindow() && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->focusProxy();
}

// The scroll positions of a tree, put back after each probe (a control may scroll itself into
// view as it takes the focus).
class ScrollPositions {
public:
    explicit ScrollPositions(QWidget& root)
    {
        for (QScrollBar* bar : root.findChildren<QScrollBar*>())
            bars_ << std::pair{QPointer<QScrollBar>(bar), bar->value()};
    }
    void restore() const
    {
        for (const auto& [bar, value] : bars_)
            if (bar && bar->value() != value)
                bar->setValue(value);
    }

private:
    QList<std::pair<QPointer<QScrollBar>, int>> bars_;
};

// Part of root's picture (root coordinates) over the background colour, in device pixels.
QImage opaqueGrab(QWidget& root, const QRect& area, const QColor& base)
{
    QImage grabbed = root.grab(area).toImage();
    QImage out(grabbed.size(), QImage::Format_RGB32);
    out.fill(base);
    grabbed.setDevicePixelRatio(1);
    QPainter(&out).drawImage(0, 0, grabbed);
    return out;
}

// Marks every pixel within r of a marked one (a square around it), rows then columns.
QList<char> dilated(const QList<char>& marks, int width, int height, int r)
{
    QList<char> across(marks.size(), 0);
    for (int y = 0; y < height; ++y) {
        int last = -1 - r; // the last marked pixel seen on the row
        for (int x = 0; x < width; ++x) {
            if (marks[y * width + x])
                last = x;
            across[y * width + x] = x - last <= r;
        }
        last = width + r;
        for (int x = width - 1; x >= 0; --x) {
            if (marks[y * width + x])
                last = x;
            across[y * width + x] = across[y * width + x] || last - x <= r;
        }
    }
    QList<char> out(marks.size(), 0);
    for (int x = 0; x < width; ++x) {
        int last = -1 - r;
        for (int y = 0; y < height; ++y) {
            if (across[y * width + x])
                last = y;
            out[y * width + x] = y - last <= r;
        }
        last = height + r;
        for (int y = height - 1; y >= 0; --y) {
            if (across[y * width + x])
                last = y;
            out[y * width + x] = out[y * width + x] || last - y <= r;
        }
    }
    return out;
}

// Which of the look's pixels `looks` (those that stand out) `off`, drawn larger about `centre`
// (device pixels), already shows: content that only grew as the stop took the focus (a card
// zoomed on focus), not a look of its own. Empty when no zoom of up to 8 % explains them better
// than `off` as it is, or when they are too few to matter.
QList<char> grownContent(const QImage& off, const QImage& on, const QList<char>& looks, QPointF centre, qreal dpr, int needed)
{
    constexpr int kTolerance = 8; // per channel: the same pixel drawn twice
    const int width = on.width(), height = on.height();
    const int slop = std::max(1, int(std::ceil(dpr))); // resampling and rounding
    // Whether off, zoomed by z, shows on's pixel at (x, y): its colour lies within what the
    // pixels around the source show, a blend of them where an edge is drawn at another size.
    const auto explained = [&](qreal z, int x, int y) {
        const QRgb c = on.pixel(x, y);
        const int sx = int(std::floor(centre.x() + (x + 0.5 - centre.x()) / z));
        const int sy = int(std::floor(centre.y() + (y + 0.5 - centre.y()) / z));
        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
        for (int yy = std::max(0, sy - slop); yy <= std::min(height - 1, sy + slop); ++yy)
            for (int xx = std::max(0, sx - slop); xx <= std::min(width - 1, sx + slop); ++xx) {
                const QRgb o = off.pixel(xx, yy);
                const int ch[3] = {qRed(o), qGreen(o), qBlue(o)};
                for (int i = 0; i < 3; ++i) {
                    lo[i] = std::min(lo[i], ch[i]);
                    hi[i] = std::max(hi[i], ch[i]);
                }
            }
        const int mine[3] = {qRed(c), qGreen(c), qBlue(c)};
        for (int i = 0; i < 3; ++i)
            if (mine[i] < lo[i] - kTolerance || mine[i] > hi[i] + kTolerance)
                return false;
        return true;
    };
    // How many of the look's pixels the zoom z leaves unexplained, counted up to `limit`.
    const auto unexplained = [&](qreal z, int limit) {
        int n = 0;
        for (int y = 0; y < height && n < limit; ++y)
            for (int x = 0; x < width && n < limit; ++x)
                n += looks[y * width + x] && !explained(z, x, y);
        return n;
    };
    // Unmoved (a border drawn thicker is explained here): what is left is a look or moved content.
    const int still = unexplained(1.0, std::numeric_limits<int>::max());
    if (still < needed)
        return {};
    qreal best = 1.0;
    int bestCount = still;
    for (int step = 1; step <= 8; ++step)
        if (const int n = unexplained(1.0 + step / 100.0, bestCount); n < bestCount) {
            best = 1.0 + step / 100.0;
            bestCount = n;
        }
    if (bestCount * 4 >= still)
        return {};
    QList<char> grown(qsizetype(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            grown[y * width + x] = looks[y * width + x] && explained(best, x, y);
    return grown;
}

// How a stop's focus look, the difference of its two pictures, stands out from what lies just
// outside it; an empty text when it does, else what was found. `stop` is the stop's visible part,
// `whole` its whole rectangle in the pictures' logical pixels.
QString focusLookFault(const QImage& off, const QImage& on, const QRect& stop, const QRectF& whole, qreal dpr)
{
    constexpr int kTolerance = 8;   // per channel: the same pixel drawn twice
    constexpr int kBand = 1;        // what lies just outside the look, in logical pixels
    const int width = on.width(), height = on.height();
    QList<char> changed(qsizetype(width) * height, 0);
    int changedCount = 0;
    for (int y = 0; y < height; ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(off.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(on.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])), std::abs(qBlue(a[x]) - qBlue(b[x]))});
            if (d > kTolerance) {
                changed[y * width + x] = 1;
                ++changedCount;
            }
        }
    }
    // At least a line as long as the stop's shorter side must show the focus.
    const int needed = std::max(1, int(std::min(stop.width(), stop.height()) * dpr * dpr));
    if (changedCount == 0)
        return QStringLiteral("its look does not change when it takes the focus");

    const QList<char> near = dilated(changed, width, height, std::max(1, int(std::ceil(kBand * dpr))));
    QHash<QRgb, int> bandCounts;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (near[y * width + x] && !changed[y * width + x])
                ++bandCounts[on.pixel(x, y)];
    const QImage& aroundSource = bandCounts.isEmpty() ? off : on;
    if (bandCounts.isEmpty()) // the look fills the whole probe: what lay there before
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (changed[y * width + x])
                    ++bandCounts[aroundSource.pixel(x, y)];
    QRgb aroundRgb = 0;
    int most = 0;
    for (auto it = bandCounts.cbegin(); it != bandCounts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            aroundRgb = it.key();
        }
    const QColor around = QColor::fromRgb(aroundRgb);

    // The look's pixels that reach 3:1, and its colours for the message.
    struct Bucket { int count = 0; double r = 0, g = 0, b = 0; };
    QHash<int, Bucket> buckets;
    QHash<QRgb, double> ratios;
    QList<char> standsOut(qsizetype(width) * height, 0);
    int strong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!changed[y * width + x])
                continue;
            const QRgb c = on.pixel(x, y);
            auto ratio = ratios.find(c);
            if (ratio == ratios.end())
                ratio = ratios.insert(c, contrastRatio(QColor::fromRgb(c), around));
            if (*ratio >= 3.0) {
                standsOut[y * width + x] = 1;
                ++strong;
            }
            Bucket& bucket = buckets[(qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | (qBlue(c) >> 3)];
            ++bucket.count;
            bucket.r += qRed(c);
            bucket.g += qGreen(c);
            bucket.b += qBlue(c);
        }
    // Content drawn larger as the stop takes the focus (around its centre) is no look.
    const QRectF stopPx(whole.topLeft() * dpr, whole.size() * dpr);
    const QList<char> grown = strong >= needed ? grownContent(off, on, standsOut, stopPx.center(), dpr, needed) : QList<char>();
    if (!grown.isEmpty())
        strong -= int(std::count(grown.cbegin(), grown.cend(), char(1)));
    if (strong >= needed)
        return {};
    // The colour of the look that stands out most, among those of some size.
    QColor best;
    double bestRatio = 0;
    for (const Bucket& b : buckets) {
        if (b.count * 10 < std::min(needed, changedCount))
            continue;
        const QColor c(int(b.r / b.count), int(b.g / b.count), int(b.b / b.count));
        if (const double r = contrastRatio(c, around); r > bestRatio) {
            bestRatio = r;
            best = c;
        }
    }
    return QStringLiteral("its focus look stands out at best %1:1 (%2) from %3 around it, needs 3:1 over %4 px, has %5%6")
        .arg(bestRatio, 0, 'f', 2)
        .arg(best.name(), around.name())
        .arg(needed)
        .arg(strong)
        .arg(grown.isEmpty() ? QString() : QStringLiteral(" (the rest is content that only grew)"));
}

// Every keyboard stop of the picture shows its focus, visibly on what lies around it.
void focusLookProblems(QWidget& root, const QList<Node>& nodes, const QColor& base, const QList<PaintedText>& painted,
                       const AddProblem& add)
{
    constexpr int kMargin = 6; // around a stop: its look may reach out of it, the band lies there
    if (!root.isVisible())
        return;
    QWidget* window = root.window();
    if (window->windowType() == Qt::Popup) // a menu: its entries are no Tab stops
        return;
    const QPointer<QWidget> activeBefore = QApplication::activeWindow();
    if (activeBefore != window)
        QApplication::setActiveWindow(window);
    if (!window->isActiveWindow())
        return;
    const QPointer<QWidget> focusBefore = QApplication::focusWidget();
    const ScrollPositions scrolls(root);
    qApp->setProperty(kLayoutCheckFocusProbe, true);
    for (int i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        QWidget* stop = const_cast<QWidget*>(n.widget);
        bool covered = n.visible.isEmpty();
        for (int j = n.end; j < nodes.size() && !covered; ++j)
            covered = nodes[j].visible.contains(n.visible);
        if (covered || stop == &root || !isKeyboardStop(stop) || !stop->isVisible() || allows(stop, QStringLiteral("focus")))
            continue;
        const QRect area = n.visible.adjusted(-kMargin, -kMargin, kMargin, kMargin) & root.rect();
        if (QWidget* holder = QApplication::focusWidget(); holder == stop)
            stop->clearFocus();
        const QImage off = opaqueGrab(root, area, base);
        stop->setFocus(Qt::TabFocusReason);
        const bool took = stop->hasFocus();
        scrolls.restore();
        const QImage on = opaqueGrab(root, area, base);
        const qreal dpr = off.width() / qreal(std::max(1, area.width()));
        const QRectF whole(QPointF(stop->mapTo(&root, QPoint(0, 0)) - area.topLeft()), QSizeF(stop->size()));
        const QString fault = took ? focusLookFault(off, on, n.visible, whole, dpr) : QStringLiteral("it does not take the focus");
        if (!fault.isEmpty())
            add(stop, QStringLiteral("focus"), firstText(stop, painted), fault);
    }
    if (focusBefore)
        focusBefore->setFocus(Qt::OtherFocusReason);
    else if (QWidget* holder = QApplication::focusWidget(); holder && root.isAncestorOf(holder))
        holder->clearFocus();
    scrolls.restore();
    qApp->setProperty(kLayoutCheckFocusProbe, false);
    // Another window that was active is again; none is not made so (a window that loses its
    // activation tells its page, as the support chat does, that the user left).
    if (activeBefore && activeBefore != window)
        QApplication::setActiveWindow(activeBefore);
}

} // namespace

QString LayoutProblem::toString() const
{
    return QStringLiteral("%1: %2 \"%3\": %4").arg(kind, widget, text, detail);
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const auto lum = [](const QColor& c) {
        const auto channel = [](qreal v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QList<LayoutProblem> layoutProblems(QWidget& root, const QImage& picture)
{
    QList<Node> nodes;
    collect(&root, &root, root.rect(), nodes);
    QHash<const QWidget*, int> nodeOf;
    for (int i = 0; i < nodes.size(); ++i)
        nodeOf.insert(nodes[i].widget, i);
    const QList<PaintedText> painted = paintedTexts(root);
    QList<LayoutProblem> problems;
    const auto add = [&problems](const QWidget* w, const QString& kind, const QString& text, const QString& detail) {
        if (allows(w, kind))
            return;
        const LayoutProblem p{kind, describe(w), shortText(text), detail};
        if (!problems.contains(p))
            problems << p;
    };
    const qreal dpr = picture.isNull() || root.width() <= 0 ? 1.0 : qreal(picture.width()) / root.width();
    const QColor base = root.palette().color(QPalette::Window);

    // Children outside their parent's area.
    for (const Node& n : nodes) {
        const QWidget* w = n.widget;
        const QWidget* parent = w->parentWidget();
        if (w == &root || !parent || isScrollContent(w) || allows(parent, QStringLiteral("outside")))
            continue;
        const QRect g = w->geometry();
        if (!g.isEmpty() && !parent->rect().adjusted(-1, -1, 1, 1).contains(g))
            add(w, QStringLiteral("outside"), firstText(w, painted),
                QStringLiteral("at %1 in %2 of %3x%4").arg(rectText(g), describe(parent)).arg(parent->width()).arg(parent->height()));
    }

    // The texts a user sees: inside every ancestor and not under a widget painted later that is
    // not inside their own (a popup over a page).
    struct Seen {
        const PaintedText* t;
        QRectF ink;  // the glyphs' box, cut to what is shown
        QPolygonF turnedInk;
    };
    QList<Seen> seen;
    for (qsizetype i = 0; i < painted.size(); ++i) {
        const PaintedText& t = painted[i];
        const int index = nodeOf.value(t.widget, -1);
        if (index < 0 || nodes[index].visible.isEmpty() || t.color.alpha() == 0)
            continue;
        if (i + 1 < painted.size() && embossed(t, painted[i + 1]))
            continue; // the shadow under the text drawn next
        const QRectF ink = t.ink.boundingRect() & t.shown;
        if (ink.width() < 1 || ink.height() < 1)
            continue;
        bool covered = false;
        for (int j = nodes[index].end; j < nodes.size() && !covered; ++j)
            covered = QRectF(nodes[j].visible).contains(ink);
        if (!covered)
            seen << Seen{&t, ink, t.upright ? QPolygonF() : t.ink.intersected(QPolygonF(t.shown))};
    }

    // Lines cut by a scroll area's edge: a text under the edge's fade is covered by it, so these
    // are looked for among all the texts painted, not only those seen.
    for (const PaintedText& t : painted) {
        const int index = nodeOf.value(t.widget, -1);
        if (t.inViewport || index < 0 || nodes[index].visible.isEmpty() || t.color.alpha() == 0)
            continue;
        const QAbstractScrollArea* area = contentAreaOf(t.widget);
        const int areaIndex = area ? nodeOf.value(area, -1) : -1;
        if (areaIndex < 0 || nodes[areaIndex].visible.isEmpty())
            continue;
        const QRectF ink = t.ink.boundingRect();
        const QRectF shown = ink & t.shown;
        if (shown.width() < 1 || shown.height() < 1)
            continue;
        bool covered = false; // by a popup over the page, not by the area's own fades
        for (int j = nodes[index].end; j < nodes.size() && !covered; ++j)
            covered = !isEdgeFade(nodes[j].widget) && QRectF(nodes[j].visible).contains(shown);
        if (covered)
            continue;
        const QRectF port(area->viewport()->mapTo(&root, QPoint(0, 0)), area->viewport()->size());
        for (const auto& [edge, y] : {std::pair{QStringLiteral("top"), port.top()}, std::pair{QStringLiteral("bottom"), port.bottom() + 1}})
            if (ink.top() < y - kSlack && ink.bottom() > y + kSlack && !fadedEdge(area, edge))
                add(t.widget, QStringLiteral("cut"), t.text,
                    QStringLiteral("its glyphs at %1 stand across the %2 edge of %3 (at %4) with no fade").arg(rectText(ink), edge, describe(area)).arg(y));
    }

    Line line;
    QSet<const QWidget*> broken; // one word broken apart is enough to name a widget
    for (const Seen& s : seen) {
        const PaintedText& t = *s.t;
        if (shortened(t))
            add(t.widget, QStringLiteral("elided"), t.text, QStringLiteral("the painted text is shortened with an ellipsis"));
        if (const QStringList sides = cutSides(t); !sides.isEmpty())
            add(t.widget, QStringLiteral("clipped"), t.text,
                QStringLiteral("its glyphs at %1 are cut at the %2 by %3").arg(rectText(t.ink.boundingRect()), sides.join(QLatin1Char('/')), rectText(t.allowed)));

        if (sameLine(line, t)) {
            line.text += t.text;
            line.right = std::max(line.right, t.line.boundingRect().right());
            continue;
        }
        if (!broken.contains(t.widget) && nextLine(line, t) && wrappedInsideAWord(line, t))
            if (const QString word = brokenWord(line.text, t.text); !word.isEmpty() && !allows(t.widget, QStringLiteral("broken"))) {
                broken.insert(t.widget);
                add(t.widget, QStringLiteral("broken"), line.text + QLatin1Char(' ') + t.text, QStringLiteral("breaks \"%1\"").arg(word));
            }
        line = Line{&t, t.text, t.line.boundingRect().left(), t.line.boundingRect().right()};
    }

    for (const Seen& s : seen) {
        const PaintedText& t = *s.t;
        if (allows(t.widget, QStringLiteral("contrast")) || !t.widget->isEnabled() || inDisabledColour(t))
            continue;
        const QColor background = backgroundUnder(picture, t.line.boundingRect() & t.shown, dpr, base);
        const QColor text = over(t.color, background);
        const double ratio = contrastRatio(text, background);
        const double needed = t.pixelSize >= 18 ? 3.0 : 4.5;
        if (ratio < needed)
            add(t.widget, QStringLiteral("contrast"), t.text,
                QStringLiteral("%1 on %2 is %3:1, needs %4:1 at %5 px").arg(text.name(), background.name()).arg(ratio, 0, 'f', 2).arg(needed).arg(t.pixelSize));
    }

    stateLookProblems(nodes, picture, dpr, base, painted, add);
    focusLookProblems(root, nodes, base, painted, add);

    // Texts that run into a control beside them (a title into its close button).
    constexpr qreal kTouch = 4;
    for (const Seen& s : seen) {
        const QWidget* owner = s.t->widget;
        const QWidget* parent = owner->parentWidget();
        if (!parent || allows(owner, QStringLiteral("crowded")))
            continue;
        for (const QObject* o : parent->children()) {
            const auto* control = qobject_cast<const QAbstractButton*>(o);
            const int index = control ? nodeOf.value(control, -1) : -1;
            if (control == owner || index < 0 || nodes[index].visible.isEmpty())
                continue;
            const QRectF area(nodes[index].visible);
            if (!s.ink.adjusted(-kTouch, -kTouch, kTouch, kTouch).intersects(area))
                continue;
            const QRectF both = s.ink & area;
            add(owner, QStringLiteral("crowded"), s.t->text,
                both.isEmpty() ? QStringLiteral("its glyphs come within %1 px of %2").arg(kTouch).arg(describe(control))
                               : QStringLiteral("its glyphs overlap %1 by %2").arg(describe(control), sizeText(both.width(), both.height())));
        }
    }

    for (qsizetype i = 0; i < seen.size(); ++i) {
        const Seen& a = seen[i];
        if (allows(a.t->widget, QStringLiteral("overlap")))
            continue;
        for (qsizetype j = i + 1; j < seen.size(); ++j) {
            const Seen& b = seen[j];
            QRectF both = a.ink & b.ink;
            if (both.width() <= kSlack || both.height() <= kSlack || allows(b.t->widget, QStringLiteral("overlap")))
                continue;
            // Runs of one line touch where they meet.
            if (a.t->widget == b.t->widget && std::abs(a.t->baseline.y() - b.t->baseline.y()) < 0.5 && a.t->upright && b.t->upright)
                continue;
            if (!a.t->upright || !b.t->upright) {
                const QPolygonF pa = a.t->upright ? QPolygonF(a.ink) : a.turnedInk;
                const QPolygonF pb = b.t->upright ? QPolygonF(b.ink) : b.turnedInk;
                both = pa.intersected(pb).boundingRect();
                if (both.width() <= kSlack || both.height() <= kSlack)
                    continue;
            }
            add(a.t->widget, QStringLiteral("overlap"), a.t->text,
                QStringLiteral("overlaps %1 \"%2\" by %3").arg(describe(b.t->widget), shortText(b.t->text), sizeText(both.width(), both.height())));
        }
    }
    return problems;
}

QList<LayoutProblem> layoutProblems(QWidget& root)
{
    return layoutProblems(root, root.grab().toImage());
}
