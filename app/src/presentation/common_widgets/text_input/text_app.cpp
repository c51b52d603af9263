/*
 * Shows a text either as plain lines placed by hand with QTextLayout or as HTML through a
 * LocalTextDocument. Both ways start from resolvedStyle(), which is worked out afresh for each
 * measurement and paint, so a theme change needs no stored colours to be updated. plainSize() and
 * paintPlain() must use the same line box and wrapping, or the widget's height would not fit what
 * it draws. The HTML document is built on first use, shared by measuring, painting and link
 * lookup, and parsed again when its style sheet or text changes.
 */
#include "presentation/common_widgets/text_input/text_app.h"

#include "core/config/theme/app_fonts.h"
#include "presentation/common_widgets/text_input/local_text_document.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

// The vertical measures of one line, shared by measuring and painting; the pads are added once per
// text, not per line.
struct LineBox {
    qreal pitch;   // distance between baselines
    qreal ascent;  // baseline position inside one line box
    qreal padTop;  // room for glyphs that rise above the first line box
    qreal padBottom;
};

// Lines stand `pitch` apart like a line height in CSS: the glyphs' ascent and descent share the
// line box in their own proportion, and any overhang of the first and last line is kept inside
// the widget so nothing is cut.
LineBox lineBox(const QFont& font, qreal pitch)
{
    const QFontMetricsF fm(font);
    const qreal a = fm.ascent();
    const qreal d = fm.descent();
    // Ascent 15 and descent 5 at pitch 16 give 12 and 4, leaving pads of 3 above and 1 below. At
    // pitch 24 they give 18 and 6, and no padding is needed.
    const qreal scaledA = a + d > 0 ? pitch * a / (a + d) : pitch;
    const qreal scaledD = pitch - scaledA;
    return {pitch, scaledA, std::max<qreal>(0, a - scaledA), std::max<qreal>(0, d - scaledD)};
}

// QTextLayout lays out a single paragraph and breaks at a line separator, not at a newline
// character.
QString withLineSeparators(QString text)
{
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

Qt::Alignment horizontal(Qt::Alignment a)
{
    // An alignment with only vertical flags counts as left.
    const Qt::Alignment h = a & Qt::AlignHorizontal_Mask;
    return h ? h : Qt::AlignLeft;
}

QString cssAlign(Qt::Alignment a)
{
    const Qt::Alignment h = horizontal(a);
    if (h & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (h & Qt::AlignRight)
        return QStringLiteral("right");
    if (h & Qt::AlignJustify)
        return QStringLiteral("justify");
    return QStringLiteral("left");
}

} // namespace

TextApp::TextApp(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Only wrapped text changes its height with its width, so the policy has to agree with
    // hasHeightForWidth().
    policy.setHeightForWidth(!singleLine());
    setSizePolicy(policy);
    if (params_.html)
        setMouseTracking(true);
}

TextApp::TextApp(const QString& text, TextNumberStyle role, QWidget* parent)
    : TextApp(Params{.text = text, .role = role}, parent)
{
}

TextApp::~TextApp() = default;

void TextApp::setText(const QString& text)
{
    if (text == params_.text)
        return;
    params_.text = text;
    // Forgetting the sheet makes htmlDocument() parse again, since the sheet itself does not
    // depend on the text.
    docSheet_.clear();
    updateGeometry();
    update();
}

void TextApp::setOverflow(std::optional<TextOverflow> overflow)
{
    params_.overflow = overflow;
    // The overflow decides whether the text wraps, so the size policy is set again along with it.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(!singleLine());
    setSizePolicy(policy);
    updateGeometry();
    update();
}

void TextApp::setColorSource(std::function<QColor()> source)
{
    params_.colorSource = std::move(source);
    // A colour does not affect the size, so a repaint is enough.
    update();
}

bool TextApp::singleLine() const
{
    return params_.overflow == TextOverflow::ellipsis || params_.overflow == TextOverflow::fade;
}

TextStyle TextApp::resolvedStyle() const
{
    TextStyle style = TextStyleApp::getTextStyle(params_.role, {.isPrimary = params_.isPrimary, .isSecondary = params_.isSecondary, .isUnderline = params_.underline});
    if (params_.colorSource)
        style.color = params_.colorSource();
    else if (params_.color)
        style.color = *params_.color;
    // Set after the colour overrides, so that the decoration follows the final colour.
    style.decorationColor = style.color;
    if (params_.lineHeight)
        style.height = *params_.lineHeight;
    style.fontSize *= params_.scale;
    return style;
}

qreal TextApp::linePitch(const QFont& font, const TextStyle& style) const
{
    // The height is a multiple of the font size: 16 at 1.5 gives a pitch of 24. A style without a
    // size falls back to the font's own line height.
    return style.fontSize > 0 ? style.fontSize * style.height : QFontMetricsF(font).height();
}

// Measures plain text at a width; zero or less means no wrapping, so only line breaks in the text
// start new lines.
QSizeF TextApp::plainSize(qreal width) const
{
    const TextStyle style = resolvedStyle();
    const QFont font = style.font();
    const LineBox box = lineBox(font, linePitch(font, style));
    // Empty text still takes the height of one line, so a label does not collapse when its text is
    // cleared.
    if (singleLine() || params_.text.isEmpty()) {
        const qreal natural = QFontMetricsF(font).horizontalAdvance(params_.text);
        return {natural, box.padTop + box.pitch + box.padBottom};
    }
    QTextLayout layout(withLineSeparators(params_.text), font);
    QTextOption option;
    option.setWrapMode(width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Without a width the line takes the text's natural width.
        line.setLineWidth(width > 0 ? width : 1e7);
        widest = std::max(widest, line.naturalTextWidth());
        ++lines;
    }
    layout.endLayout();
    return {widest, box.padTop + std::max(1, lines) * box.pitch + box.padBottom};
}

// The style's height is a factor and becomes a percentage here, 1.5 giving 150%. The sheet also
// serves as the key by which htmlDocument() notices a style change.
QString TextApp::htmlStyleSheet(const TextStyle& style, Qt::Alignment alignment)
{
    const QColor c = style.color;
    const qreal size = style.fontSize > 0 ? style.fontSize : 16;
    return QStringLiteral("* { margin: 0px; padding: 0px; color: rgba(%1, %2, %3, %4); line-height: %5%; "
                          "font-weight: %6; font-family: '%7'; font-size: %8px; text-align: %9; }\n"
                          "p { margin-top: 8px; margin-bottom: 8px; }")
        .arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha())
        .arg(qRound(style.height * 100))
        .arg(style.fontWeight)
        .arg(AppFonts::qtFamily(style.fontFamily))
        .arg(qRound(size))
        .arg(cssAlign(alignment));
}

// Returns the one shared document laid out at the given width, where -1 means no wrapping. Callers
// change that width for each other, so each must ask for its own and not rely on the last one.
LocalTextDocument& TextApp::htmlDocument(qreal width) const
{
    const TextStyle style = resolvedStyle();
    const QString sheet = htmlStyleSheet(style, params_.alignment);
    if (!doc_)
        doc_ = std::make_unique<LocalTextDocument>();
    if (sheet != docSheet_) {
        // The default sheet applies when the HTML is parsed, so a new colour means a new parse.
        docSheet_ = sheet;
        doc_->setDocumentMargin(0);
        doc_->setDefaultFont(style.font());
        // The sheet has to be set before setHtml(), which reads it while parsing.
        doc_->setDefaultStyleSheet(sheet);
        doc_->setHtml(params_.text);
    }
    // Setting a width lays the document out again, so an unchanged one is skipped.
    if (doc_->textWidth() != width)
        doc_->setTextWidth(width);
    return *doc_;
}

const QTextDocument* TextApp::document() const
{
    if (!params_.html)
        return nullptr;
    // The widget keeps ownership of the document. Before the widget has a width it is laid out
    // unwrapped.
    return &htmlDocument(width() > 0 ? width() : -1);
}

QSize TextApp::sizeHint() const
{
    if (params_.html) {
        LocalTextDocument& doc = htmlDocument(-1);
        const qreal ideal = doc.idealWidth();
        doc.setTextWidth(ideal);
        // toSize() rounds to the nearest pixel, so an ideal width of 120.4 would become 120 and
        // might wrap; the extra pixel prevents that.
        return QSizeF(ideal, doc.size().height()).toSize() + QSize(1, 0);
    }
    const QSizeF natural = plainSize(-1);
    return QSize(int(std::ceil(natural.width())), int(std::ceil(natural.height())));
}

QSize TextApp::minimumSizeHint() const
{
    // A single line may shrink to nothing in width, as it is elided or cut when painted.
    if (singleLine())
        return QSize(0, sizeHint().height());
    const QSize hint = sizeHint();
    // Laid out at a width, wrapped text needs the height of its lines at that width: a layout
    // that does not ask heightForWidth (a nested one) must not squeeze it below that.
    const int height = wrappedHeight_ > 0 ? std::max(hint.height(), wrappedHeight_) : hint.height();
    // Capping the minimum width at 24 lets a layout narrow the text and have it wrap instead of
    // holding it at its natural width.
    return QSize(std::min(hint.width(), 24), height);
}

void TextApp::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (singleLine())
        return;
    const int wrapped = heightForWidth(width());
    // updateGeometry() makes the layout run again and may resize this widget, so it is called only
    // when the height really changed; otherwise the two could keep triggering each other.
    if (wrapped != wrappedHeight_) {
        wrappedHeight_ = wrapped;
        updateGeometry();
    }
}

int TextApp::heightForWidth(int width) const
{
    if (params_.html) {
        LocalTextDocument& doc = htmlDocument(width);
        return int(std::ceil(doc.size().height()));
    }
    // Rounded up so that a fraction of a pixel does not cut the last line.
    return int(std::ceil(plainSize(width).height()));
}

void TextApp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (params_.html) {
        LocalTextDocument& doc = htmlDocument(width());
        doc.drawContents(&painter, QRectF(rect()));
        return;
    }
    paintPlain(painter, resolvedStyle());
}

void TextApp::paintPlain(QPainter& painter, const TextStyle& style)
{
    const QFont font = style.font();
    const LineBox box = lineBox(font, linePitch(font, style));
    QString text = params_.text;
    // Only the text before the first newline is shown, shortened to the widget's current width.
    if (params_.overflow == TextOverflow::ellipsis)
        text = QFontMetricsF(font).elidedText(text.split(QLatin1Char('\n')).value(0), Qt::ElideRight, width());
    else if (singleLine())
        text = text.split(QLatin1Char('\n')).value(0);

    QTextLayout layout(withLineSeparators(text), font);
    QTextOption option;
    option.setAlignment(horizontal(params_.alignment));
    option.setWrapMode(singleLine() ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal baseline = box.padTop + box.ascent;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width());
        // A line is positioned by its top, so its ascent is taken off the wanted baseline. With
        // pad 3, ascent 12 and pitch 16 the baselines stand at 15, 31 and 47, whatever line height
        // the font itself would use.
        line.setPosition(QPointF(0, baseline - line.ascent()));
        baseline += box.pitch;
    }
    layout.endLayout();
    painter.setPen(style.color);
    if (params_.overflow != TextOverflow::visible)
        painter.setClipRect(rect());
    layout.draw(&painter, QPointF(0, 0));
}

QString TextApp::anchorAt(const QPoint& pos) const
{
    // No document exists until something has measured or painted the HTML, and then there is no
    // link to find.
    if (!params_.html || !doc_)
        return {};
    return doc_->documentLayout()->anchorAt(pos);
}

void TextApp::mousePressEvent(QMouseEvent* event)
{
    // The pressed link is remembered for the release to compare with. A press elsewhere goes to
    // QWidget, which ignores it so that a parent can handle it.
    pressedAnchor_ = params_.onLinkTap ? anchorAt(event->position().toPoint()) : QString();
    if (pressedAnchor_.isEmpty())
        QWidget::mousePressEvent(event);
}

void TextApp::mouseReleaseEvent(QMouseEvent* event)
{
    const QString anchor = anchorAt(event->position().toPoint());
    // The tap counts only when press and release hit the same link address, so dragging off a link
    // cancels it.
    if (!pressedAnchor_.isEmpty() && anchor == pressedAnchor_ && params_.onLinkTap) {
        pressedAnchor_.clear();
        // The handler runs from a copy, with the state cleared beforehand and no member touched
        // afterwards, so it may replace the widget's contents or delete the widget.
        const auto tap = params_.onLinkTap;
        tap(anchor);
        return;
    }
    pressedAnchor_.clear();
    QWidget::mouseReleaseEvent(event);
}

void TextApp::mouseMoveEvent(QMouseEvent* event)
{
    // The hand cursor appears only when a tap would do something.
    if (params_.html && params_.onLinkTap)
        setCursor(anchorAt(event->position().toPoint()).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(event);
}
