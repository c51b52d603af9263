/*
 * Makes a clickable row of icon, title and subtitle with an arrow box at its right end. A click
 * and a keyboard select both lead to runTapSteps, which runs the first one given of action, link
 * and popup. Links and popups open in spawned coroutines that carry their own copies of what they
 * need, so they do not depend on the row still existing. The arrow is painted and is no widget:
 * the constructor reserves its space as a margin, and arrowRect must place it within that space.
 * Because texts can wrap, sizeHint and resizeEvent work together to make the height follow the
 * width.
 */
#include "presentation/common_widgets/buttons/button_redirect.h"

#include "core/config/focus/focusable.h"
#include "core/config/theme/current_theme.h"
#include "core/utils/platform/link_service.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"
#include "presentation/common_widgets/style/border_radius_app.h"
#include "presentation/common_widgets/style/row_inset.h"
#include "presentation/common_widgets/style/scale.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
// Sizes before scaling. The box width and the gap set both the margin reserved in the constructor
// and, for the width, the painted box, so change them here and not at one use.
constexpr qreal kArrowBoxWidth = 56;
constexpr qreal kArrowBoxHeight = 36;
constexpr qreal kArrowSize = 14;
constexpr qreal kRedirectGap = 16;
const QString kArrowAsset = QStringLiteral("assets/icons/arrow_forward.svg");
constexpr qreal kDisabledTextOpacity = 0.4;
} // namespace

ButtonRedirect::ButtonRedirect(Params params, QWidget* parent) : QAbstractButton(parent), params_(std::move(params))
{
    // Fails at construction rather than at the first tap, where the null service would be
    // dereferenced. It applies even when an action is also given and the link would not be opened.
    if (!params_.link.isEmpty() && !params_.links)
        throw Exception(QStringLiteral("a redirect row with a link needs the link service"));
    setFocusPolicy(params_.disabled ? Qt::NoFocus : Qt::TabFocus);
    setEnabled(!params_.disabled);
    if (!params_.disabled)
        setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // On an enabled row the right margin grows by 56 + 16 = 72 before scaling, since no widget
    // holds the arrow's place and the texts would otherwise run under it.
    auto* row = new QHBoxLayout(this);
    // Clear of the row's edge, where a frame around it draws its focus or selected look.
    row->setContentsMargins(scaledPx(kRowInset), 0,
                            scaledPx(kRowInset) + (params_.disabled ? 0 : scaledPx(kArrowBoxWidth + kRedirectGap)), 0);
    row->setSpacing(scaledPx(kRedirectGap));
    if (!params_.leadingIcon.isEmpty()) {
        auto* icon = new SvgIconApp({.asset = params_.leadingIcon, .size = 24});
        // Lets a press on the icon reach the row; the two texts are set the same way.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(icon, 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(scaledPx(4));
    texts->setContentsMargins(0, scaledPx(4), 0, scaledPx(4));
    // A disabled row shows its texts faded, so it looks off as well as lacking the arrow.
    const auto faded = [](TextNumberStyle role, TextStyleFlags flags) {
        // Looks the style up on each call instead of keeping a colour, so a later call gets the
        // colour then in force, faded to 0.4.
        return [role, flags] {
            QColor c = TextStyleApp::getTextStyle(role, flags).color;
            c.setAlphaF(kDisabledTextOpacity);
            return c;
        };
    };
    title_ = new TextApp({.text = params_.title,
                          .role = TextNumberStyle::title,
                          .colorSource = params_.disabled ? faded(TextNumberStyle::title, {.isPrimary = false, .isSecondary = false})
                                                          : std::function<QColor()>()});
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(title_);
    // Made even when the subtitle is empty and then hidden, so that setSubtitle can show it later
    // without rebuilding the row.
    subtitle_ = new TextApp({.text = params_.subtitle,
                             .role = TextNumberStyle::body,
                             .isSecondary = true,
                             .colorSource = params_.disabled ? faded(TextNumberStyle::body, {.isPrimary = false, .isSecondary = true})
                                                             : std::function<QColor()>()});
    subtitle_->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    // Once it is the button's child: shown without a parent it would open as a window of its own.
    subtitle_->setVisible(!params_.subtitle.isEmpty());

    connect(this, &QAbstractButton::clicked, this, [this] { runTapSteps(); });
    // A disabled row hands over an empty focus id. The select handler tests the original id, so
    // the check for disabled in runTapSteps is what stops it there.
    focusable_ = new Focusable(this, {.id = params_.disabled ? QString() : params_.focusId,
                                      .neighbours = params_.neighbours,
                                      .onSelect = [this] {
                                          if (!params_.focusId.isEmpty())
                                              runTapSteps();
                                      },
                                      .onFocus = params_.onFocus});
}

void ButtonRedirect::runTapSteps()
{
    if (params_.disabled)
        return;
    // The first match wins and returns: with an action and a link both set, only the action runs.
    if (params_.action) {
        const auto action = params_.action; // the action may destroy this row
        action();
        return;
    }
    if (!params_.link.isEmpty()) {
        // Captures copies and not this, so the row may be destroyed while the link opens. The log
        // is held by QPointer, which turns null if the log goes first.
        spawn([link = params_.link, links = params_.links, log = QPointer<LogHub>(params_.log)]() -> QCoro::Task<> {
            try {
                co_await links->openLink(link);
            } catch (...) {
                if (log)
                    log->error(QStringLiteral("button_redirect openLink error: ") + errorText(std::current_exception()));
            }
        });
        return;
    }
    if (params_.popup) {
        // The content is built at once, in the tap itself; a builder that returns null cancels the
        // popup quietly.
        QWidget* content = params_.popup();
        if (!content)
            return;
        // The content is held by QPointer because it may be deleted while the popup is awaited.
        spawn([content = QPointer<QWidget>(content), popups = params_.popups, log = QPointer<LogHub>(params_.log)]() -> QCoro::Task<> {
            try {
                co_await openPopup(popups, content);
            } catch (...) {
                if (log)
                    log->error(QStringLiteral("button_redirect openPopup error: ") + errorText(std::current_exception()));
                // Content with a parent belongs to that parent, and a null pointer means it is
                // already gone; deleting in either case would risk a double delete.
                if (content && !content->parent())
                    delete content.data(); // no host took it
            }
        });
    }
}

void ButtonRedirect::setTitle(const QString& title)
{
    params_.title = title;
    title_->setText(title);
}

void ButtonRedirect::setSubtitle(const QString& subtitle)
{
    params_.subtitle = subtitle;
    subtitle_->setText(subtitle);
    // Hiding an empty subtitle also frees its line and spacing, since a layout skips hidden
    // widgets.
    subtitle_->setVisible(!subtitle.isEmpty());
}

QRect ButtonRedirect::arrowRect() const
{
    // Without an arrow the rectangle is null, so it contains no point.
    if (!hasArrow())
        return {};
    const int w = scaledPx(kArrowBoxWidth);
    const int h = scaledPx(kArrowBoxHeight);
    // Centred vertically: at scale 1 in a row 60 high, the top is (60 - 36) / 2 = 12.
    return QRect(width() - scaledPx(kRowInset) - w, (height() - h) / 2, w, h);
}

// Takes the largest of three heights: the layout's hint, the height needed at the current width,
// and a scaled 48. A hint of 40 with wrapped text needing 72 gives 72; without wrapping it gives
// 48.
QSize ButtonRedirect::sizeHint() const
{
    QSize hint = QAbstractButton::sizeHint();
    if (layout()) {
        hint = layout()->sizeHint();
        // Its height is fixed to this hint: at its width, a wrapped subtitle needs all its lines.
        if (layout()->hasHeightForWidth() && width() > 0)
            hint.setHeight(std::max(hint.height(), layout()->heightForWidth(width())));
    }
    hint.setHeight(std::max(hint.height(), scaledPx(48)));
    return hint;
}

// Only a change of width asks for a new layout; the height change that follows has the same width
// and so does not start another round.
void ButtonRedirect::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    // The height follows the width when a text wraps: a new width asks the parent's layout again.
    if (event->oldSize().width() != width() && layout() && layout()->hasHeightForWidth())
        updateGeometry();
}

bool ButtonRedirect::hitButton(const QPoint& pos) const
{
    return !params_.disabled && rect().contains(pos);
}

void ButtonRedirect::paintEvent(QPaintEvent*)
{
    // Icon and texts are child widgets that paint themselves, so without an arrow nothing is left
    // to draw.
    if (!hasArrow())
        return;
    const ThemeData& theme = CurrentTheme::data();
    const bool focused = hasFocus();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(arrowRect());
    // Focus fills the box with the colour the arrow normally has, so the arrow below switches to
    // the primary colour to stay visible.
    if (focused)
        p.fillPath(roundedPath(box, BorderRadiusApp::circular(8)), theme.hintColor);
    const qreal s = scaled(kArrowSize);
    // Centres the arrow in its box: at scale 1, 14 in 56 by 36 leaves 21 at each side and 11 above
    // and below.
    const QRectF icon(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    SvgIconApp::paint(p, icon, kArrowAsset, focused ? theme.primaryColor : theme.hintColor);
}
