/*
 * Draws a duration as three two-digit groups, either as plain text or as boxed digits with
 * optional captions. The duration is split into texts by countdownParts(), while metrics() derives
 * fonts and box sizes from the current mode. Both sizeHint() and paintEvent() use those metrics,
 * so the space asked for and the space painted must follow the same sums. A new duration only
 * repaints; a language change also renews the layout, because the captions belong to the widget.
 */
#include "presentation/common_widgets/product/countdown_timer_row.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/text_style_app.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

QString twoDigits(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

constexpr qreal kTimerGap = 4;      // between groups and colons
constexpr qreal kDigitGap = 2; // between the two digits of a group
constexpr qreal kTimerRadius = 6;

} // namespace

CountdownParts countdownParts(std::chrono::seconds duration)
{
    const qint64 total = duration.count();
    // Whole days drop out: 90061 seconds are 25 hours, 1 minute and 1 second, shown as 01, 01 and
    // 01, and 86400 seconds show as three times 00.
    return {twoDigits((total / 3600) % 24), twoDigits((total / 60) % 60), twoDigits(total % 60)};
}

struct CountdownTimerRow::Metrics {
    TextStyle digitStyle;
    TextStyle captionStyle;
    qreal boxWidth = 0;
    qreal boxHeight = 0;
    qreal colonWidth = 0;
    qreal captionHeight = 0;
};

CountdownTimerRow::CountdownTimerRow(Params params, QWidget* parent) : QWidget(parent), params_(params)
{
    onLanguageChanged(this, [this] {
        updateGeometry();
        update();
    });
}

void CountdownTimerRow::setDuration(std::chrono::seconds duration)
{
    if (duration == params_.duration)
        return;
    params_.duration = duration;
    // No updateGeometry() is needed, as the size is measured from fixed sample digits and not from
    // the duration.
    update();
}

QStringList CountdownTimerRow::captions() const
{
    // The empty list is also the signal to metrics() and paintEvent() that no caption space or
    // text is wanted.
    if (!params_.isBoxed || params_.isCompact)
        return {};
    const AppLocalizations& texts = AppLocalizations::of();
    return {texts.hours(), texts.minutes(), texts.seconds()};
}

CountdownTimerRow::Metrics CountdownTimerRow::metrics() const
{
    Metrics m;
    // Plain text uses the smaller digit style too, but only boxed compact digits are scaled down
    // by 0.9.
    const bool compact = params_.isCompact || !params_.isBoxed;
    m.digitStyle = TextStyleApp::getTextStyle(compact ? TextNumberStyle::discount : TextNumberStyle::h1);
    if (params_.isBoxed && params_.isCompact)
        m.digitStyle.fontSize *= 0.9;
    m.captionStyle = TextStyleApp::getTextStyle(TextNumberStyle::body);
    const QFontMetricsF digits(m.digitStyle.font());
    m.boxHeight = params_.isCompact ? 28 : 40;
    // One digit's advance plus padding, 5 on each side when compact and 8 otherwise.
    m.boxWidth = digits.horizontalAdvance(QStringLiteral("0")) + (params_.isCompact ? 10 : 16);
    m.colonWidth = digits.horizontalAdvance(QStringLiteral(":"));
    // Includes the gap between box and caption, so sizeHint() adds nothing further for it.
    m.captionHeight = captions().isEmpty() ? 0 : QFontMetricsF(m.captionStyle.font()).height() + kTimerGap;
    return m;
}

QSize CountdownTimerRow::sizeHint() const
{
    const Metrics m = metrics();
    if (!params_.isBoxed) {
        const QFontMetricsF digits(m.digitStyle.font());
        return QSizeF(digits.horizontalAdvance(QStringLiteral("00:00:00")), digits.height()).toSize() + QSize(1, 1);
    }
    const qreal group = 2 * m.boxWidth + kDigitGap;
    // Three groups, two colons and a gap on both sides of each colon. With boxes 20 wide and
    // colons 6, a group is 42 and the row 126 + 12 + 16 = 154.
    const qreal width = 3 * group + 2 * m.colonWidth + 4 * kTimerGap;
    // toSize() rounds to the nearest integer, so the extra pixel makes up for a fraction rounded
    // down.
    return QSizeF(width, m.boxHeight + m.captionHeight).toSize() + QSize(1, 1);
}

void CountdownTimerRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeData& theme = CurrentTheme::data();
    const Metrics m = metrics();
    const CountdownParts p = parts();
    painter.setFont(m.digitStyle.font());

    if (!params_.isBoxed) {
        painter.setPen(theme.hintColor);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, p.hours + ':' + p.minutes + ':' + p.seconds);
        return;
    }

    const QColor fill = params_.useHintColor ? theme.hintColor : theme.primaryColor;
    const QColor digitColor = params_.useHintColor ? theme.primaryColor : theme.hintColor;
    const QStringList caps = captions();
    const QString groups[] = {p.hours, p.minutes, p.seconds};
    // x runs along the row as the left edge of the next item. With boxes 20 wide and colons 6, the
    // first group's boxes stand at 0 and 22, its colon at 46 and the next group at 56; the last
    // group ends at 154, the width sizeHint() reckons.
    qreal x = 0;
    for (int g = 0; g < 3; ++g) {
        const qreal groupLeft = x;
        for (int d = 0; d < 2; ++d) {
            const QRectF box(x, 0, m.boxWidth, m.boxHeight);
            QPainterPath shape;
            shape.addRoundedRect(box, kTimerRadius, kTimerRadius);
            painter.fillPath(shape, fill);
            painter.setPen(digitColor);
            painter.drawText(box, Qt::AlignCenter, groups[g].mid(d, 1));
            // The digit gap follows only the first digit, so after the loop x is the group's exact
            // right edge, which the caption and colon below rely on.
            x += m.boxWidth + (d == 0 ? kDigitGap : 0);
        }
        if (!caps.isEmpty()) {
            // The caption changes font and pen; without restoring them the colon and the following
            // digits would be drawn in the caption font.
            painter.save();
            painter.setFont(m.captionStyle.font());
            painter.setPen(theme.hintColor);
            // The caption's area reaches one gap beyond the group on both sides, giving longer
            // words more room while they stay centred under it.
            painter.drawText(QRectF(groupLeft - kTimerGap, m.boxHeight + kTimerGap, x - groupLeft + 2 * kTimerGap, m.captionHeight),
                             Qt::AlignHCenter | Qt::AlignTop, caps.at(g));
            painter.restore();
        }
        if (g < 2) {
            x += kTimerGap;
            painter.setPen(theme.hintColor);
            painter.drawText(QRectF(x, 0, m.colonWidth, m.boxHeight), Qt::AlignCenter, QStringLiteral(":"));
            x += m.colonWidth + kTimerGap;
        }
    }
}
