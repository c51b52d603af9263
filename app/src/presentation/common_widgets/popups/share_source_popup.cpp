/*
 * Offers a fixed list of share targets and opens the link of the one chosen. The links are built
 * up front from the request's subject and text, one row per link, and each row calls choose() with
 * its index. Choosing closes the popup with a true result and hands link, callback, launcher and
 * log to a detached coroutine. That coroutine owns its arguments, so the launch can finish after
 * the popup is gone.
 */
#include "presentation/common_widgets/popups/share_source_popup.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/theme/current_theme.h"
#include "core/utils/platform/link_service.h"
#include "foundation/core/async.h"
#include "foundation/core/app_error.h"
#include "foundation/logging/log_hub.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/style/scale.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Percent-encoding leaves only ASCII characters, so the Latin-1 conversion loses nothing; "A&B"
// becomes "A%26B".
QString encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

QUrl serviceLink(const char* base, const char* key, const QString& text)
{
    return QUrl::fromEncoded(QByteArray(base) + '?' + key + '=' + QUrl::toPercentEncoding(text), QUrl::StrictMode);
}

// The launcher is held until the launch ends, also when the popup goes first.
QCoro::Task<> openShareLink(QUrl link, std::function<void(bool)> afterShareAction, std::shared_ptr<UrlLauncher> launcher,
                            QPointer<LogHub> log)
{
    // Stays false when the scheme is not allowed: the launcher is not asked, and the callback
    // hears false just as for a failed launch.
    bool opened = false;
    if (LinkService::isAllowedScheme(link.scheme())) {
        if (!launcher)
            throw Exception(QStringLiteral("no link launcher is given"));
        // The coroutine may be suspended here for as long as the launch takes, so its parameters
        // are taken by value and the log through a QPointer, which is null if the log has been
        // destroyed meanwhile.
        opened = co_await launcher->launchUrl(link);
    }
    if (afterShareAction)
        afterShareAction(opened);
    if (!opened)
        if (log)
            log->debug(QStringLiteral("Не удалось открыть ссылку: ") + link.toString(QUrl::FullyEncoded));
}

// One target: the icon and the title in a row, pressable.
class ShareRow : public QAbstractButton {
public:
    ShareRow(const ShareSource& source, std::function<void()> onPress)
    {
        setCursor(Qt::PointingHandCursor);
        // Focus comes by the Tab key and not by a click, so a mouse press does not bring up the
        // focus look.
        setFocusPolicy(Qt::TabFocus);
        auto* row = new QHBoxLayout(this);
        // Room at the sides for the focus look.
        row->setContentsMargins(scaledPx(8), scaledPx(8), scaledPx(8), scaledPx(8));
        row->setSpacing(scaledPx(16));
        row->addWidget(new SvgIconApp({.asset = source.icon}));
        row->addWidget(new TextApp(source.title, TextNumberStyle::title), 1);
        connect(this, &QAbstractButton::clicked, this, std::move(onPress));
    }

protected:
    // The keyboard focus as on the kit's list tiles: the focus colour, edged in the foreground
    // colour.
    void paintEvent(QPaintEvent*) override
    {
        // The row itself draws only the focus look; icon and title are child widgets and paint
        // themselves on top of it.
        if (!hasFocus())
            return;
        const ThemeData& theme = CurrentTheme::data();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme.hintColor, 2));
        p.setBrush(theme.focusColor);
        // The pen is 2 wide and centred on the outline, so moving the edge in by 1 keeps the whole
        // stroke inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
};

} // namespace

QList<ShareSource> shareSources(const QString& mailSubject, const QString& text)
{
    const AppLocalizations& t = AppLocalizations::of();
    const QString to = t.to();
    // Only the two values are encoded; the "?", "=" and "&" between them must stay plain to
    // separate the fields. The result is pure ASCII, so toLatin1() keeps it whole.
    const QUrl mail = QUrl::fromEncoded(("mailto:?subject=" + encoded(mailSubject) + "&body=" + encoded(text)).toLatin1(),
                                        QUrl::StrictMode);
    return {
        {t.to_mail(), QStringLiteral("assets/icons/share_mail.svg"), mail},
        {to + QStringLiteral(" Telegram"), QStringLiteral("assets/icons/share_telegram.svg"),
         serviceLink("https://t.me/share/url", "url", text)},
        {to + QStringLiteral(" WhatsApp"), QStringLiteral("assets/icons/share_chat.svg"), serviceLink("https://wa.me/", "text", text)},
        {to + QStringLiteral(" Facebook"), QStringLiteral("assets/icons/share_facebook.svg"),
         serviceLink("https://www.facebook.com/sharer/sharer.php", "u", text)},
        {to + QStringLiteral(" X (Twitter)"), QStringLiteral("assets/icons/share_globe_search.svg"),
         serviceLink("https://x.com/intent/tweet", "text", text)},
        {to + QStringLiteral(" VK"), QStringLiteral("assets/icons/share_lock_vpn.svg"),
         serviceLink("https://vk.com/share.php", "comment", text)},
    };
}

// The member order in the class matters: request_ is declared before sources_, so it is already
// filled when shareSources() reads the subject and text from it.
DesktopSelectShareSourcePopup::DesktopSelectShareSourcePopup(ShareRequest request, std::shared_ptr<UrlLauncher> launcher, LogHub* log,
                                                             QWidget* parent)
    : QWidget(parent), request_(std::move(request)), sources_(shareSources(request_.mailSubject, request_.text)),
      launcher_(std::move(launcher)), log_(log)
{
    setObjectName(QStringLiteral("share_source_popup"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new PopupHeader({.title = AppLocalizations::of().share(), .closeIcon = true});
    column->addWidget(header_);
    column->addSpacing(scaledPx(16));
    // Each row captures its index by value, and that index must keep matching sources_, which is
    // not changed after construction.
    for (int i = 0; i < sources_.size(); ++i)
        column->addWidget(new ShareRow(sources_[i], [this, i] { choose(i); }));
}

void DesktopSelectShareSourcePopup::choose(int index)
{
    if (index < 0 || index >= sources_.size())
        return;
    // This popup is gone once closed: the link and the action travel by value.
    const QUrl link = sources_[index].link;
    auto after = request_.afterShareAction;
    closeTopPopup(this, true);
    runDetached(openShareLink(link, std::move(after), launcher_, log_), QStringLiteral("share_source_popup choose"));
}
