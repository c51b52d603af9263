#pragma once
// The support chat's unread-message counter, shown on the settings tab and on the support item.

#include <QWidget>

class ChatCubit;

// The unread-message counter: nothing below 1; else a rounded square (16 small, 24 otherwise)
// with the count, red with near-white digits when highlighted, else hint-coloured with red
// digits.
class UnreadMessagedBadge : public QWidget {
public:
    UnreadMessagedBadge(bool small, bool highlighted, QWidget* parent = nullptr);

    void setCount(int count);
    int count() const { return count_; }
    bool isSmall() const { return small_; }
    bool isHighlighted() const { return highlighted_; }
    QString shownText() const { return count_ > 0 ? QString::number(count_) : QString(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool small_;
    bool highlighted_;
    int count_ = 0;
};

// A badge that follows the support-chat holder (unreadMessagesCount); it shows nothing without
// one (chat may be null).
UnreadMessagedBadge* chatUnreadBadge(ChatCubit* chat, bool small, bool highlighted, QWidget* parent = nullptr);
