#include "layout_check.h"

#include "presentation/common_widgets/text_app.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include <cmath>

namespace {

// Rounding of layout and font metrics: less than this is not a visible fault.
constexpr qreal kSlack = 1.0;

// A text as the widget draws it.
struct DrawnText {
    const QWidget* widget = nullptr;
    QString text;
    QColor color;
    qreal pixelSize = 0;
    QList<QRectF> lines;       // in widget coordinates
    QList<LayoutProblem> own;  // clipped, elided, broken
    QRectF visible;            // the drawn text's visible part, in root coordinates
};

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

// The words on both sides of every line break that falls between two letters or digits.
QStringList brokenWords(const QString& text, const QList<int>& lineStarts)
{
    QStringList out;
    for (int start : lineStarts) {
        if (start <= 0 || start >= text.size() || !text[start - 1].isLetterOrNumber() || !text[start].isLetterOrNumber())
            continue;
        int from = start - 1;
        while (from > 0 && text[from - 1].isLetterOrNumber())
            --from;
        int to = start;
        while (to < text.size() && text[to].isLetterOrNumber())
            ++to;
        out << text.mid(from, start - from) + QLatin1Char('/') + text.mid(start, to - start);
    }
    return out;
}

// Lays out plain text the way a wrapping widget does and returns the line rectangles (stacked
// from the top, `pitch` apart) and the start of each line.
QList<QRectF> wrapLines(const QString& text, const QFont& font, qreal width, Qt::Alignment align,
                        QTextOption::WrapMode wrap, qreal pitch, QList<int>* starts)
{
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setAlignment(align & Qt::AlignHorizontal_Mask ? align & Qt::AlignHorizontal_Mask : Qt::AlignLeft);
    option.setWrapMode(wrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QRectF> lines;
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        const QRectF r = line.naturalTextRect();
        lines << QRectF(r.x(), y, r.width(), pitch);
        if (starts)
            *starts << line.textStart();
        y += pitch;
    }
    layout.endLayout();
    return lines;
}

void addOwn(DrawnText& t, const QString& kind, const QString& detail)
{
    if (!allows(t.widget, kind))
        t.own << LayoutProblem{kind, describe(t.widget), shortText(t.text), detail};
}

QString sizeText(qreal w, qreal h)
{
    return QStringLiteral("%1x%2").arg(std::ceil(w)).arg(std::ceil(h));
}

void measureTextApp(const TextApp* t, DrawnText& out)
{
    const TextStyle style = t->resolvedStyle();
    const QFont font = style.font();
    out.text = t->text();
    out.color = style.color;
    out.pixelSize = style.fontSize > 0 ? style.fontSize : QFontInfo(font).pixelSize();
    const QSize has = t->size();

    if (const QTextDocument* doc = t->document()) {
        // HTML: the document as painted at the widget's width.
        QList<int> breaks;
        QString all;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            const QRectF box = doc->documentLayout()->blockBoundingRect(block);
            const QTextLayout* layout = block.layout();
            for (int i = 0; layout && i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                out.lines << line.naturalTextRect().translated(box.topLeft());
                if (i > 0)
                    breaks << int(all.size()) + line.textStart();
            }
            all += block.text() + QChar::LineSeparator;
        }
        out.text = doc->toPlainText();
        const qreal needed = doc->size().height();
        if (needed > has.height() + kSlack)
            addOwn(out, QStringLiteral("clipped"), QStringLiteral("needs %1 px of height, has %2").arg(std::ceil(needed)).arg(has.height()));
        for (const QString& word : brokenWords(all, breaks))
            addOwn(out, QStringLiteral("broken"), QStringLiteral("breaks \"%1\"").arg(word));
        return;
    }

    if (out.text.isEmpty())
        return;
    // The kit stacks lines `pitch` apart from the top, each line box sharing ascent and descent
    // in the font's proportion, with room kept above for glyphs that rise over the first box.
    const QFontMetricsF fm(font);
    const qreal pitch = style.fontSize > 0 ? style.fontSize * style.height : fm.height();
    const qreal ascent = fm.ascent() + fm.descent() > 0 ? pitch * fm.ascent() / (fm.ascent() + fm.descent()) : pitch;
    const qreal firstBaseline = std::max<qreal>(0, fm.ascent() - ascent) + ascent;

    QStringList lineTexts;
    QList<int> starts;
    const QString shown = QString(out.text).replace(QLatin1Char('\n'), QChar::LineSeparator);
    if (!t->hasHeightForWidth()) {
        // One line, elided or cut at the widget's end.
        lineTexts << out.text.split(QLatin1Char('\n')).value(0);
        const qreal natural = fm.horizontalAdvance(lineTexts.first());
        if (natural > has.width() + kSlack)
            addOwn(out, QStringLiteral("elided"), QStringLiteral("needs %1 px of width, has %2").arg(std::ceil(natural)).arg(has.width()));
    } else {
        const qsizetype count = wrapLines(out.text, font, has.width(), Qt::AlignLeft, QTextOption::WrapAtWordBoundaryOrAnywhere, 1, &starts).size();
        for (qsizetype i = 0; i < count; ++i) {
            const int from = starts[i];
            const int to = i + 1 < count ? starts[i + 1] : int(shown.size());
            lineTexts << shown.mid(from, to - from).trimmed();
        }
        for (const QString& word : brokenWords(shown, starts))
            addOwn(out, QStringLiteral("broken"), QStringLiteral("breaks \"%1\"").arg(word));
    }
    // The glyphs' own extent on each line: what a cut would take away.
    qreal inkTop = 0, inkBottom = 0;
    for (qsizetype i = 0; i < lineTexts.size(); ++i) {
        const qreal baseline = firstBaseline + i * pitch;
        const QRectF ink = fm.tightBoundingRect(lineTexts[i]);
        if (ink.isEmpty())
            continue;
        inkTop = i == 0 ? baseline + ink.top() : std::min(inkTop, baseline + ink.top());
        inkBottom = std::max(inkBottom, baseline + ink.bottom());
        out.lines << QRectF(0, baseline + ink.top(), has.width(), ink.height());
    }
    if (inkBottom > has.height() + kSlack || inkTop < -kSlack)
        addOwn(out, QStringLiteral("clipped"), QStringLiteral("its %1 line(s) reach %2 px down, it is %3 px high at width %4")
                                                   .arg(lineTexts.size()).arg(std::ceil(inkBottom)).arg(has.height()).arg(has.width()));
}

void measureLabel(const QLabel* l, DrawnText& out)
{
    out.text = l->text();
    if (out.text.isEmpty())
        return;
    out.color = l->palette().color(l->foregroundRole());
    out.pixelSize = QFontInfo(l->font()).pixelSize();
    const QRect cr = l->contentsRect().marginsRemoved(QMargins(l->margin(), l->margin(), l->margin(), l->margin()));
    const QFontMetricsF fm(l->font());
    const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
    out.lines << fm.boundingRect(QRectF(cr), flags, out.text).intersected(QRectF(cr));
    // The label's own measure: its height for its width when it wraps, else its natural size.
    const QSize needed = l->wordWrap() ? QSize(l->width(), l->heightForWidth(l->width())) : l->sizeHint();
    if (needed.width() > l->width() + kSlack || needed.height() > l->height() + kSlack)
        addOwn(out, QStringLiteral("clipped"), QStringLiteral("needs %1, has %2").arg(sizeText(needed.width(), needed.height()), sizeText(l->width(), l->height())));
    if (l->wordWrap()) {
        QList<int> starts;
        wrapLines(out.text, l->font(), cr.width(), l->alignment(), QTextOption::WrapAtWordBoundaryOrAnywhere, 1, &starts);
        for (const QString& word : brokenWords(out.text, starts))
            addOwn(out, QStringLiteral("broken"), QStringLiteral("breaks \"%1\"").arg(word));
    }
}

void measureButton(const QAbstractButton* b, DrawnText& out)
{
    out.text = b->text();
    if (out.text.isEmpty())
        return;
    out.color = b->palette().color(QPalette::ButtonText);
    out.pixelSize = QFontInfo(b->font()).pixelSize();
    const QFontMetricsF fm(b->font());
    const qreal natural = fm.horizontalAdvance(out.text);
    const QRectF r(b->rect());
    out.lines << QRectF(r.center().x() - std::min(natural, r.width()) / 2, r.center().y() - fm.height() / 2, std::min(natural, r.width()), fm.height()).intersected(r);
    if (natural > r.width() + kSlack || fm.height() > r.height() + kSlack)
        addOwn(out, QStringLiteral("clipped"), QStringLiteral("needs %1, has %2").arg(sizeText(natural, fm.height()), sizeText(r.width(), r.height())));
}

void measureLineEdit(const QLineEdit* e, DrawnText& out)
{
    const bool placeholder = e->text().isEmpty();
    out.text = placeholder ? e->placeholderText() : e->displayText();
    if (out.text.isEmpty())
        return;
    out.color = e->palette().color(placeholder ? QPalette::PlaceholderText : QPalette::Text);
    out.pixelSize = QFontInfo(e->font()).pixelSize();
    const QMargins m = e->textMargins();
    const QRectF cr = QRectF(e->contentsRect().marginsRemoved(m));
    const QFontMetricsF fm(e->font());
    const qreal glyphs = fm.ascent() + fm.descent();
    const qreal w = std::min(fm.horizontalAdvance(out.text), cr.width());
    qreal x = cr.left();
    if (e->alignment() & Qt::AlignHCenter)
        x = cr.center().x() - w / 2;
    else if (e->alignment() & Qt::AlignRight)
        x = cr.right() - w;
    out.lines << QRectF(x, cr.center().y() - glyphs / 2, w, glyphs).intersected(cr);
    if (glyphs > cr.height() + kSlack)
        addOwn(out, QStringLiteral("clipped"), QStringLiteral("the field's text needs %1 px of height, has %2").arg(std::ceil(glyphs)).arg(cr.height()));
}

void measurePlainEdit(const QPlainTextEdit* e, DrawnText& out)
{
    const bool placeholder = e->toPlainText().isEmpty();
    out.text = placeholder ? e->placeholderText() : e->toPlainText();
    if (out.text.isEmpty())
        return;
    out.color = e->palette().color(placeholder ? QPalette::PlaceholderText : QPalette::Text);
    out.pixelSize = QFontInfo(e->font()).pixelSize();
    const QRect vr = e->viewport()->geometry();
    const QFontMetricsF fm(e->font());
    const qreal glyphs = fm.ascent() + fm.descent();
    // One text line at the top of the viewport stands for the text (it scrolls).
    out.lines << QRectF(vr.left() + 4, vr.top() + 4, std::min<qreal>(fm.horizontalAdvance(out.text.split('\n').value(0)), vr.width() - 8), glyphs).intersected(QRectF(vr));
    if (glyphs > vr.height() + kSlack)
        addOwn(out, QStringLiteral("clipped"), QStringLiteral("the field's text needs %1 px of height, has %2").arg(std::ceil(glyphs)).arg(vr.height()));
}

bool measure(const QWidget* w, DrawnText& out)
{
    out.widget = w;
    if (const auto* t = qobject_cast<const TextApp*>(w))
        measureTextApp(t, out);
    else if (const auto* l = qobject_cast<const QLabel*>(w))
        measureLabel(l, out);
    else if (const auto* e = qobject_cast<const QLineEdit*>(w))
        measureLineEdit(e, out);
    else if (const auto* p = qobject_cast<const QPlainTextEdit*>(w))
        measurePlainEdit(p, out);
    else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        measureButton(b, out);
    else
        return false;
    return !out.text.trimmed().isEmpty();
}

bool isScrollContent(const QWidget* w)
{
    const QWidget* viewport = w->parentWidget();
    const auto* area = viewport ? qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
    return area && area->viewport() == viewport;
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

QString firstText(const QWidget* w)
{
    QList<const QWidget*> queue{w};
    while (!queue.isEmpty()) {
        const QWidget* cur = queue.takeFirst();
        DrawnText t;
        if (measure(cur, t))
            return shortText(t.text);
        for (QObject* o : cur->children())
            if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow() && c->isVisibleTo(cur))
                queue << c;
    }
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

QList<LayoutProblem> layoutProblems(const QWidget& root, const QImage& picture)
{
    QList<Node> nodes;
    collect(&root, &root, root.rect(), nodes);
    QList<LayoutProblem> problems;
    const qreal dpr = picture.isNull() || root.width() <= 0 ? 1.0 : qreal(picture.width()) / root.width();
    const QColor base = root.palette().color(QPalette::Window);

    // Children outside their parent's area.
    for (const Node& n : nodes) {
        const QWidget* w = n.widget;
        const QWidget* parent = w->parentWidget();
        if (w == &root || !parent || isScrollContent(w) || allows(w, QStringLiteral("outside")) || allows(parent, QStringLiteral("outside")))
            continue;
        const QRect g = w->geometry();
        if (g.isEmpty())
            continue;
        if (!parent->rect().adjusted(-1, -1, 1, 1).contains(g))
            problems << LayoutProblem{QStringLiteral("outside"), describe(w), firstText(w),
                                      QStringLiteral("at %1,%2 %3x%4 in %5 of %6x%7")
                                          .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
                                          .arg(describe(parent)).arg(parent->width()).arg(parent->height())};
    }

    // The texts, with the part of each that a user sees.
    QList<DrawnText> texts;
    for (int i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (n.visible.isEmpty())
            continue;
        DrawnText t;
        if (!measure(n.widget, t))
            continue;
        problems << t.own;
        QRectF drawn;
        for (const QRectF& line : t.lines)
            drawn |= line;
        const QPointF origin = n.widget == &root ? QPointF() : QPointF(n.widget->mapTo(&root, QPoint(0, 0)));
        t.visible = drawn.translated(origin).intersected(QRectF(n.visible));
        if (t.visible.width() < 1 || t.visible.height() < 1)
            continue;
        // Covered by a widget painted later that is not inside this one (a popup over a page).
        bool covered = false;
        for (int j = n.end; j < nodes.size() && !covered; ++j)
            covered = QRectF(nodes[j].visible).contains(t.visible);
        if (!covered)
            texts << t;
    }

    for (const DrawnText& t : texts) {
        if (allows(t.widget, QStringLiteral("contrast")) || !t.widget->isEnabled())
            continue;
        const QColor background = backgroundUnder(picture, t.visible, dpr, base);
        const QColor text = over(t.color, background);
        const double ratio = contrastRatio(text, background);
        const double needed = t.pixelSize >= 18 ? 3.0 : 4.5;
        if (ratio < needed)
            problems << LayoutProblem{QStringLiteral("contrast"), describe(t.widget), shortText(t.text),
                                      QStringLiteral("%1 on %2 is %3:1, needs %4:1 at %5 px")
                                          .arg(text.name(), background.name()).arg(ratio, 0, 'f', 2).arg(needed).arg(t.pixelSize)};
    }

    for (int i = 0; i < texts.size(); ++i) {
        for (int j = i + 1; j < texts.size(); ++j) {
            const DrawnText& a = texts[i];
            const DrawnText& b = texts[j];
            if (allows(a.widget, QStringLiteral("overlap")) || allows(b.widget, QStringLiteral("overlap")))
                continue;
            const QRectF both = a.visible.intersected(b.visible);
            if (both.width() > kSlack && both.height() > kSlack)
                problems << LayoutProblem{QStringLiteral("overlap"), describe(a.widget), shortText(a.text),
                                          QStringLiteral("overlaps %1 \"%2\" by %3").arg(describe(b.widget), shortText(b.text), sizeText(both.width(), both.height()))};
        }
    }
    return problems;
}

QList<LayoutProblem> layoutProblems(QWidget& root)
{
    return layoutProblems(root, root.grab().toImage());
}
