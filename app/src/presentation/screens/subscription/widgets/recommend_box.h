#pragma once
// The tile that invites the user to recommend the service: "Recommend" over "AND USE FOR FREE"
// with the box illustration at the right. Clickable, it shows a hand pointer and a tap puts the
// referral information pane into the subscription side pane; otherwise a tap does nothing.

#include <QWidget>

class AdaptiveScreenCubit;
class TextApp;

class RecommendBox : public QWidget {
public:
    // panes: the side-pane holder; it outlives the tile.
    RecommendBox(bool isClickable, AdaptiveScreenCubit& panes, QWidget* parent = nullptr);

    static inline const QString kReferralInfoPane = QStringLiteral("ReferralInfo");

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool clickable_;
    AdaptiveScreenCubit& panes_;
    TextApp* title_;
    TextApp* subtitle_;
};
