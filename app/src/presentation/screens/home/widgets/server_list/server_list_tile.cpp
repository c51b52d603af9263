/*
 * Draws one server row and turns a press on it into a server selection followed by a connect step.
 * Row data comes in at construction or through setModel. Each paint derives the look from that
 * data again, while the flag is kept as a pixmap and loaded again only when a new row changes the
 * icon. Clicks and the focus helper's select both end in onTap, which asks for the popup or starts
 * connectServer through the debouncer. From then on the coroutine works on its own copies, so the
 * tile may change underneath it.
 */
#include "presentation/screens/home/widgets/server_list/server_list_tile.h"

#include "foundation/core/app_error.h"
#include "core/config/focus/focusable.h"
#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/text_style_app.h"
#include "core/utils/icons/icon_helper.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "presentation/common_widgets/style/kit_colors.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/screens/home/home_rules.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {
// A flag has no asset path: paintEvent draws it from flag_ and never asks for it here. The return
// after the switch covers values outside the enum.
QString iconAsset(TileIcon icon)
{
    switch (icon) {
    case TileIcon::rocket:
        return QStringLiteral("assets/icons/rocket.svg");
    case TileIcon::shield:
        return QStringLiteral("assets/icons/shield.svg");
    case TileIcon::crown:
        return QStringLiteral("assets/icons/crown.svg");
    case TileIcon::premium:
        return QStringLiteral("assets/icons/premium.svg");
    case TileIcon::flag:
        return {};
    }
    return {};
}
} // namespace

// No space is put between the number and the unit, so any gap has to come from the localized text.
// Upper-casing applies to the joined string.
QString serverSpeedText(const ServerModel& server, const QString& languageCode)
{
    return (QString::number(server.speed) + lookupAppLocalizations(QLocale(languageCode)).mbps()).toUpper();
}

ServerListTile::ServerListTile(ServerTileModel model, std::shared_ptr<ServerTilePort> port, FocusNeighbours neighbours,
                               std::shared_ptr<DebounceService> debounce, LogHub* log, QWidget* parent)
    : QAbstractButton(parent), model_(std::move(model)), port_(std::move(port)),
      debounce_(std::move(debounce)), log_(log)
{
    // The members are tested, not the parameters, which were moved from in the initializer list.
    if (!port_ || !debounce_)
        throw Exception(QStringLiteral("server_list_tile: the port or the debouncer is missing"));
    setFixedHeight(68);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(model_.server.name);
    QObject::connect(this, &QAbstractButton::clicked, this, [this] { onTap(); });
    makeFocusable(std::move(neighbours));
    loadFlag();
    // A repaint is enough on a language change, since paintEvent looks up the label and speed
    // texts each time.
    QObject::connect(&CurrentLanguage::instance(), &CurrentLanguage::changed, this, [this] { update(); });
}

void ServerListTile::setModel(ServerTileModel model, FocusNeighbours neighbours)
{
    // These three values must be read before model_ is replaced, because look() works from model_.
    // The white-list counters are not touched here; they change only through setWhiteListTraffic.
    const bool sameId = model.focusId == model_.focusId;
    const TileIcon shownIcon = look().icon;
    const QString shownPicture = model_.server.icon;
    model_ = std::move(model);
    const bool sameIcon = look().icon == shownIcon && model_.server.icon == shownPicture;
    setAccessibleName(model_.server.name);
    // The helper takes its id at construction, so the same id only needs new neighbours, while
    // another id needs a new helper. The old one is deleted first, so the tile never carries two.
    if (sameId) {
        focusable_->setNeighbours(std::move(neighbours));
    } else {
        delete focusable_;
        makeFocusable(std::move(neighbours));
    }
    if (!sameIcon)
        loadFlag();
    update();
}

void ServerListTile::makeFocusable(FocusNeighbours neighbours)
{
    focusable_ = new Focusable(this, {.id = model_.focusId, .neighbours = std::move(neighbours), .onSelect = [this] { onTap(); }});
}

void ServerListTile::loadFlag()
{
    // Cleared first, so a row without a flag, or one whose picture is not an SVG, does not keep
    // the previous row's flag. A null pixmap makes paintEvent draw the globe.
    flag_ = QPixmap();
    if (look().icon != TileIcon::flag)
        return;
    const IconPicture picture = IconHelper::buildIcon(model_.server.icon, log_);
    if (picture.kind() == IconPicture::Kind::svg)
        flag_ = IconHelper::renderFlag(picture.svgBytes(), 24, devicePixelRatioF());
}

ServerTileLook ServerListTile::look() const { return serverTileLook(model_, CurrentLanguage::languageCode()); }

void ServerListTile::setWhiteListTraffic(std::optional<TrafficInfoModel> traffic)
{
    whiteListTraffic_ = std::move(traffic);
    update();
}

void ServerListTile::onTap()
{
    // This branch returns before the debouncer, so each press on an unavailable server asks for
    // the popup.
    if (!model_.server.isAvailable) {
        port_->setUnavailableServerForPopup(model_.server);
        return;
    }
    debounce_->call([this] { runDetached(connectServer(), QStringLiteral("server_list_tile _connectServer")); });
}

QCoro::Task<> ServerListTile::connectServer()
{
    // The tile may be rebuilt while the steps run: they go on with the port alone.
    std::shared_ptr<ServerTilePort> port = port_;
    // Copied because setModel may put another row into this tile while a step is suspended; the
    // press must go on with the server that was pressed.
    const ServerTileModel model = model_;
    port->resetSearch();
    if (model.quickConnectRow)
        co_await port->selectQuickConnect();
    else
        co_await port->selectServer(model.server);
    // Reached only once the selection has finished. If the selection throws, the coroutine ends
    // there and connect is not called.
    co_await port->connect();
}

void ServerListTile::focusInEvent(QFocusEvent* event)
{
    keyboardFocus_ = Focusable::isKeyboardFocus(event->reason());
    update();
    QAbstractButton::focusInEvent(event);
}

void ServerListTile::focusOutEvent(QFocusEvent* event)
{
    keyboardFocus_ = false;
    update();
    QAbstractButton::focusOutEvent(event);
}

// The right side is laid out first, from right to left. nameRight and labelRight mark where the
// free room for each text line ends, and the texts on the left are then cut to fit.
void ServerListTile::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = CurrentTheme::data();
    const ServerTileLook l = look();
    const QString language = CurrentLanguage::languageCode();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF box = QRectF(rect()).adjusted(4, 1, -4, -1);
    if (keyboardFocus_) {
        // Scaled about the centre; the 4 units of room at the sides hold the growth.
        p.translate(box.center());
        p.scale(1.03, 1.03);
        p.translate(-box.center());
    }
    p.setPen(QPen(model_.selected ? KitColors::accentRed() : theme.hintColor, 1));
    p.setBrush(keyboardFocus_ ? theme.focusColor : Qt::transparent);
    // The 1-wide pen is centred on its path, so the half-unit inset puts the border's outer edge
    // exactly on the box.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    if (keyboardFocus_) {
        // The focus ring, inside the border, so the selected tile keeps its red edge.
        p.setPen(QPen(CurrentTheme::isDark() ? KitColors::white() : KitColors::dark(), 2));
        p.setBrush(Qt::NoBrush);
        // The 2-wide pen covers 2 to 4 units inside the box, leaving a 1-unit gap to the border.
        // Radius 9 is the border's 12 less the inset of 3, which keeps the corners parallel.
        p.drawRoundedRect(box.adjusted(3, 3, -3, -3), 9, 9);
    }

    const QRectF icon(box.left() + 12, box.center().y() - 12, 24, 24);
    if (l.icon == TileIcon::flag) {
        if (!flag_.isNull())
            p.drawPixmap(icon, flag_, flag_.rect());
        else
            SvgIconApp::paint(p, icon, QStringLiteral("assets/icons/globe.svg"), KitColors::accentRed());
    } else {
        SvgIconApp::paint(p, icon, iconAsset(l.icon), KitColors::accentRed());
    }

    // Right side: the speed, then (right to left) the icons. With the white-list counters the
    // side takes two lines, the speed above the database icon, the counters and their ring, and
    // the label and the name each keep the room beside their own line.
    const qreal right = box.right() - 12;
    const TextStyle speedStyle = TextStyleApp::getTextStyle(TextNumberStyle::h3, {.isPrimary = false, .isSecondary = false});
    const QString speed = serverSpeedText(model_.server, language);
    const qreal speedWidth = QFontMetricsF(speedStyle.font()).horizontalAdvance(speed);
    const bool counters = l.database && whiteListTraffic_;
    // In a tile 68 high the box runs from 1 to 67, so the upper line covers 7 to 34 and the lower
    // one 34 to 61.
    const QRectF upperLine(box.left(), box.top() + 6, box.width(), box.height() / 2 - 6);
    const QRectF lowerLine(box.left(), box.center().y(), box.width(), box.height() / 2 - 6);
    const QRectF speedLine = counters ? upperLine : box;
    p.setFont(speedStyle.font());
    p.setPen(speedStyle.color);
    p.drawText(QRectF(right - speedWidth, speedLine.top(), speedWidth, speedLine.height()), Qt::AlignRight | Qt::AlignVCenter, speed);
    qreal labelRight = right - speedWidth - 8;
    // With counters the speed sits on the upper line only, so the name below may start from the
    // full right edge.
    qreal nameRight = counters ? right : labelRight;
    if (counters) {
        const QRectF ring(right - 20, lowerLine.center().y() - 10, 20, 20);
        p.setPen(QPen(theme.focusColor, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(ring.adjusted(1, 1, -1, -1));
        p.setPen(QPen(KitColors::accentRed(), 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, from three o'clock and anticlockwise.
        // The arc therefore starts at the top and runs clockwise: a share of 0.25 gives a span of
        // -1440, a quarter turn. Shares outside 0 to 1 are clamped.
        p.drawArc(ring.adjusted(1, 1, -1, -1), 90 * 16, -int(std::clamp(whiteListTraffic_->remainingShare, 0.0, 1.0) * 360 * 16));
        const TextStyle small = TextStyleApp::getTextStyle(TextNumberStyle::body, {.isPrimary = false, .isSecondary = false});
        const QString amount = trafficAmountText(*whiteListTraffic_, lookupAppLocalizations(QLocale(language)));
        const qreal amountWidth = QFontMetricsF(small.font()).horizontalAdvance(amount);
        p.setFont(small.font());
        p.setPen(small.color);
        p.drawText(QRectF(ring.left() - 8 - amountWidth, lowerLine.top(), amountWidth, lowerLine.height()),
                   Qt::AlignRight | Qt::AlignVCenter, amount);
        // 8 units on each side of the amount: with the ring at 280 and an amount 60 wide, the
        // name's room ends at 204.
        nameRight = ring.left() - 16 - amountWidth;
    }
    if (l.database) {
        const QRectF line = counters ? lowerLine : box;
        SvgIconApp::paint(p, QRectF(nameRight - 24, line.center().y() - 12, 24, 24), QStringLiteral("assets/icons/database_upload.svg"),
                          theme.hintColor);
        nameRight -= 32;
        // Without counters the icon is centred in the box and takes room from both lines; with
        // them it sits on the lower line and the label keeps its width.
        if (!counters)
            labelRight = nameRight;
    }
    if (l.speedRocket) {
        SvgIconApp::paint(p, QRectF(nameRight - 20, box.center().y() - 10, 20, 20), QStringLiteral("assets/icons/rocket.svg"),
                          KitColors::accentRed());
        nameRight -= 28;
        // The rocket is centred over both lines, so the label must stop before it too. The minimum
        // keeps a label edge that is already further left.
        labelRight = std::min(labelRight, nameRight);
    }

    // Left side: the label line and the name.
    const qreal textLeft = icon.right() + 12;
    // On a narrow tile the right side can pass the text's start; the floor of 0 keeps the widths
    // from going negative.
    const qreal textWidth = std::max<qreal>(0, nameRight - textLeft);
    const qreal labelWidth = std::max<qreal>(0, labelRight - textLeft);
    const TextStyle nameStyle = TextStyleApp::getTextStyle(TextNumberStyle::title, {.isPrimary = false, .isSecondary = false});
    const QFontMetricsF nameMetrics(nameStyle.font());
    const QString name = nameMetrics.elidedText(l.name, Qt::ElideRight, textWidth);
    if (l.label.isEmpty()) {
        p.setFont(nameStyle.font());
        p.setPen(nameStyle.color);
        p.drawText(QRectF(textLeft, box.top(), textWidth, box.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    } else {
        const TextStyle labelStyle = TextStyleApp::getTextStyle(TextNumberStyle::body, {.isPrimary = false, .isSecondary = false});
        const QFontMetricsF labelMetrics(labelStyle.font());
        const qreal lines = labelMetrics.height() + nameMetrics.height();
        // Label and name are centred as one block: heights of 16 and 20 around a centre of 34 put
        // the label at 16 and the name at 32.
        const qreal top = box.center().y() - lines / 2;
        p.setFont(labelStyle.font());
        p.setPen(KitColors::accentRed());
        p.drawText(QRectF(textLeft, top, labelWidth, labelMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   labelMetrics.elidedText(l.label, Qt::ElideRight, labelWidth));
        p.setFont(nameStyle.font());
        p.setPen(nameStyle.color);
        p.drawText(QRectF(textLeft, top + labelMetrics.height(), textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    }
}
