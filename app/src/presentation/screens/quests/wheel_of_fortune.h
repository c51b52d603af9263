#pragma once
// The prize wheel, the first section of the quests screen.
//
// WheelOfFortune: the title and text with the quests picture beside them; below, while
//   questsInfo says the roll is available, the spinner, else the countdown to the next roll
//   (boxed, hint colour, with captions). Over it the confetti. It starts the countdown whenever
//   questsInfo says the roll is not available and has a roll time: 24 h less the time since the
//   roll, on the server's clock now (SubscriptionInfoCubit::currentServerTime). When the countdown
//   ends the roll is available again and the held prize is forgotten, so the spin button returns.
//
// QuestsSpinner: the strip area (220 high; the loader while there are no items), the marker over
//   its centre, and the spin button ("quests_start_spin") while there are items, no spin runs and
//   no prize is held, fading and resizing in and out over 300 ms (ease-in-out). A press: the
//   spin (4 s, wheel::spinSpeed) and the roll together; once the roll is in, the stop (2500 ms,
//   decelerate) to wheel::stopTarget with the strip area's width; then the prize tiles are
//   highlighted and, timings().questsStopPause later, the spin ends (QuestsCubit::
//   setIsSpinning(false)) and the prize popup opens, not dismissible, with the after-win step as
//   its close action. A roll that failed in transport ends the spin at once and shows the
//   failure; nothing counts as rolled. A spinner destroyed during a spin ends it (the screen can
//   be left again) and opens nothing.
//
// Tiles: the item's word (upper-cased) above its 120 x 120 picture and its value below (for a
// "nothing" item the fixed "Try your luck" / "Tomorrow"), in a bordered box 128 wide; a
// highlighted tile has its shadow picture behind, growing from 1.0 to 1.2 over 2300 ms.

#include "data/models/quests_item_model.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AnimatedVisibility;
class ButtonMain;
class Clock;
class CountdownTimerRow;
class DiscountTimerCubit;
class PopupHost;
class PurchaseCubit;
class QAbstractAnimation;
class QVariantAnimation;
class QuestsConfetti;
class QuestsCubit;
class ShareService;
class SubscriptionInfoCubit;
class TextApp;
struct QuestsState;

// The holders the wheel reads and changes; purchase and discount may be absent.
struct WheelHolders {
    std::shared_ptr<QuestsCubit> quests;
    std::shared_ptr<SubscriptionInfoCubit> subscription;
    std::shared_ptr<PurchaseCubit> purchase;
    std::shared_ptr<DiscountTimerCubit> discount;
    // Where the quests' popups open, and sharing.
    std::shared_ptr<PopupHost> popups;
    std::shared_ptr<ShareService> share;
    // What the pauses, the confetti and the prize popups are timed on; required by the wheel and
    // the spinner, and outlives them.
    Clock* clock = nullptr;
};

// What follows a prize once its popup completes, by kind: for a discount or an extension the
// subscription and the plans reload (not awaited); for a discount the 24 h discount countdown
// starts; always the 24 h roll countdown (unless one runs), one more day in the series, and the
// roll switched off.
void runAfterWinStep(QuestsItemType kind, const WheelHolders& holders);

// The marker's pointer, a rounded triangle pointing up, in a box w x h.
QPainterPath wheelPointerPath(qreal w, qreal h);

class QuestsStrip : public QWidget {
public:
    explicit QuestsStrip(QWidget* parent = nullptr);

    void setItems(QList<QuestsItemModel> items);
    // Until an offset is set the strip stands at wheel::startOffset of its own width.
    void setOffset(qreal offset);
    qreal offset() const;
    // The tiles of this item get the shadow; none: no highlight.
    void setHighlight(std::optional<QString> callback);
    const std::optional<QString>& highlight() const { return highlight_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintTile(QPainter& p, const QuestsItemModel& item, const QRectF& box, bool highlighted) const;
    void paintMarker(QPainter& p) const;

    QList<QuestsItemModel> items_;
    std::optional<qreal> offset_;
    std::optional<QString> highlight_;
    qreal highlightScale_ = 1.0;
    QVariantAnimation* grow_;
};

class QuestsSpinner : public QWidget {
public:
    explicit QuestsSpinner(WheelHolders holders, QWidget* parent = nullptr);
    ~QuestsSpinner() override;

    // The spin button's press: the spin and the roll.
    void spin();
    // One frame of the spin at elapsedMs of its 4 s; one frame of the stop at its progress.
    void spinTick(int elapsedMs);
    void stopTick(qreal progress);

    bool isSpinning() const { return spinning_; }
    qreal offset() const;
    QuestsStrip* strip() const { return strip_; }
    ButtonMain* spinButton() const { return button_; }
    AnimatedVisibility* spinButtonBox() const { return buttonBox_; }
    QWidget* loader() const { return loader_; }
    // The stop's animation (its end leads to the pause and the prize).
    QAbstractAnimation* stopAnimation() const { return stopAnimation_; }

private:
    void render(const QuestsState& state);
    [[nodiscard]] QCoro::Task<> roll();
    void startStop();
    void finishStop();
    [[nodiscard]] QCoro::Task<> showPrize();

    WheelHolders holders_;
    QuestsStrip* strip_;
    QWidget* loader_;
    ButtonMain* button_;
    AnimatedVisibility* buttonBox_;
    QAbstractAnimation* spinAnimation_;
    QAbstractAnimation* stopAnimation_;
    bool spinning_ = false;  // the strip moves; governs the button and the highlight
    bool rollUnderWay_ = false; // between the press and the end of the spin
    qreal offset_ = 0;
    int previousTickMs_ = 0;
    qreal stopStart_ = 0;
    qreal stopTarget_ = 0;
};

class WheelOfFortune : public QWidget {
public:
    explicit WheelOfFortune(WheelHolders holders, QWidget* parent = nullptr);

    QuestsSpinner* spinner() const { return spinner_; }
    CountdownTimerRow* countdown() const { return countdown_; }
    QuestsConfetti* confetti() const { return confetti_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void startCountdownFromRollTime();

    WheelHolders holders_;
    QWidget* body_;
    QPointer<QuestsSpinner> spinner_;
    CountdownTimerRow* countdown_;
    QuestsConfetti* confetti_;
};
