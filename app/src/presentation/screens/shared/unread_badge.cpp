#include "presentation/screens/shared/unread_badge.h"

#include "core/config/theme/current_theme.h"
#include "core/config/theme/theme_app.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "core/config/theme/text_style_app.h"

#include <QPainter>

UnreadMessagedBadge::UnreadMessagedBadge(bool small, bool highlighted, QWidget* parent)
    : QWidget(parent), small_(small), highlighted_(highlighted)
{
    setCount(0);
}

void UnreadMessagedBadge::setCount(int count)
{
    count_ = count;
    const int side = small_ ? 16 : 24;
    setFixedSize(count_ > 0 ? QSize(side, side) : QSize(0, 0));
    update();
}

QSize UnreadMessagedBadge::sizeHint() const { return size(); }

void UnreadMessagedBadge::paintEvent(QPaintEvent*)
{
    if (count_ < 1)
        return;
    const QColor red(0xFF, 0x06, 0x33);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(highlighted_ ? red : CurrentTheme::data().hintColor);
    const qreal radius = small_ ? 16 : 24;
    p.drawRoundedRect(QRectF(rect()), radius / 2, radius / 2);
    p.setFont(TextStyleApp::getTextStyle(small_ ? TextNumberStyle::subtitle : TextNumberStyle::body, {}).font());
    // On the hint-coloured disc the digits take the theme's primary colour, the disc's opposite:
    // red on it (near-black in the light theme, near-white in the dark one) is hard to read.
    p.setPen(highlighted_ ? QColor(0xFD, 0xFD, 0xFD) : CurrentTheme::data().primaryColor);
    p.drawText(rect(), Qt::AlignCenter, shownText());
}

UnreadMessagedBadge* chatUnreadBadge(ChatCubit* chat, bool small, bool highlighted, QWidget* parent)
{
    auto* badge = new UnreadMessagedBadge(small, highlighted, parent);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents); // a press on it is a press on its tile or tab
    if (chat)
        watch(chat, badge, [badge](const ChatState& s) {
            if (badge->count() != s.unreadMessagesCount)
                badge->setCount(s.unreadMessagesCount);
        });
    return badge;
}
