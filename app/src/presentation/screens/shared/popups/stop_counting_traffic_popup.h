#pragma once
// The offer to stop counting gigabytes: the ratings heading with a close icon, three review
// slides, the conditions (up to 10 devices, 100+ servers, ad blocker), the invitation and
// "Unlimited subscription", which closes the popup and opens the subscription page. Opened
// without inner margins.
//
// ReviewSlides: full-width pages 188 high with page dots; a swipe or a chevron moves one page in
// 400 ms (ease in-out). The left chevron stands only above the first page, the right one only
// before the last. Each showing starts at the first review.

#include "presentation/navigation/subscription_navigation.h"

#include <QWidget>

class QPropertyAnimation;
class SlidesPagination;

struct ReviewRecord {
    QString avatar;
    QString name;
    QString text;
    QString storeIcon;
};
// The three reviews in order, in the current language.
QList<ReviewRecord> offerReviews();

class ReviewSlides : public QWidget {
public:
    explicit ReviewSlides(QWidget* parent = nullptr);

    int currentIndex() const { return index_; }
    int count() const;
    void goTo(int index);
    bool hasLeftChevron() const;
    bool hasRightChevron() const;

    QSize sizeHint() const override { return {400, 188 + 24}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void place(bool animate);

    QWidget* viewport_;
    QWidget* strip_;
    QList<QWidget*> pages_;
    QWidget* left_;
    QWidget* right_;
    SlidesPagination* dots_;
    QPropertyAnimation* animation_;
    int index_ = 0;
    int pressX_ = 0;
};

class StopCountingTrafficPopup : public QWidget {
public:
    // goToSubscription: where "Unlimited subscription" goes; required (Exception without it).
    explicit StopCountingTrafficPopup(GoToSubscription goToSubscription, QWidget* parent = nullptr);
    ReviewSlides* slides() const { return slides_; }

private:
    ReviewSlides* slides_;
};
