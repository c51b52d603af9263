#pragma once
// QuestsScreen ("/quests"): one scrolling column, 32 apart, with vertical margins of 20: the
// "Quests" header (its close control only while the wheel does not spin: the screen cannot be
// left during a spin), the prize wheel, the seven-day series, the blog-post reward and the six
// challenges.
//
// Series (shown with questsInfo and wheel items): the text, the days bar filled to count / 7 with
// the day numbers and the gift behind "7", and at a count of exactly 7 "Claim reward", which
// opens the extension prize popup ("Free", "1 DAY"); taking it resets the local count only.
// Challenges: badge "Available" or "Completed" (questsInfo absent: completed), title, text and,
// while available, the action. A claim sends QuestsCubit::setChallengeIsCompleted and marks the
// challenge completed only when the backend took it; otherwise the section shows the failure
// and keeps its action. Link challenges open their page (LinkService), wait
// timings().questsLinkClaimDelay, then claim unless the screen was left meanwhile: closed, or
// hidden by another page or tab (the "/quests" branch keeps its page when it is left). The review opens the
// rating popup, whose send claims first; the share opens the share check with a true result,
// whose completion claims.

#include "data/models/quest_challenge.h"
#include "presentation/screens/quests/quests_page.h"
#include "presentation/screens/quests/wheel_of_fortune.h"

#include <QMap>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class ButtonMain;
class LinkService;
class QVBoxLayout;
class QuestsDaysSeries;
class QuestsSection;
class ScreenHeader;

// A text of the language shown, read again after each switch.
using QuestsText = std::function<QString()>;

class QuestsScreen : public QuestsPage {
public:
    struct Deps {
        WheelHolders holders;
        // Opens the link challenges' pages; required.
        std::shared_ptr<LinkService> links;
        // The rating popup with an action run when its send is pressed, before it sends; none:
        // the review challenge has no action.
        std::function<QWidget*(std::function<void()> beforeSend)> ratingPopup;

        // The window's holders, links and rating popup.
        static Deps standard();
    };

    explicit QuestsScreen(Deps deps, QWidget* parent = nullptr);

    ScreenHeader* header() const { return header_; }
    WheelOfFortune* wheel() const { return wheel_; }
    QuestsDaysSeries* series() const { return series_; }
    QuestsSection* section(QuestChallenge challenge) const { return sections_.value(challenge); }

    // A link challenge's press: the page, the pause, the claim.
    [[nodiscard]] QCoro::Task<> openLinkAndClaim(QuestChallenge challenge, QString url);
    // The claim of a challenge (see above).
    [[nodiscard]] QCoro::Task<> claim(QuestChallenge challenge);

    static QString linkOf(QuestChallenge challenge);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    QuestsSection* addSection(QuestChallenge challenge, QuestsText title, QuestsText text, QWidget* action);
    ButtonMain* linkButton(QuestChallenge challenge, QuestsText text, const QString& icon, std::optional<QColor> iconColor = {});

    Deps deps_;
    QVBoxLayout* column_;
    ScreenHeader* header_;
    WheelOfFortune* wheel_;
    QuestsDaysSeries* series_;
    QMap<QuestChallenge, QuestsSection*> sections_;
    int leaves_ = 0; // times the page was left
};

// The days bar: count / 7 filled, the numbers 1 to 7, the gift behind the 7.
class QuestsDaysRow : public QWidget {
public:
    explicit QuestsDaysRow(QWidget* parent = nullptr);
    void setCount(int count);
    int count() const { return count_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int count_ = 0;
};

class QuestsDaysSeries : public QWidget {
public:
    QuestsDaysSeries(WheelHolders holders, QWidget* parent = nullptr);
    void render();
    QuestsDaysRow* days() const { return days_; }
    ButtonMain* claimButton() const { return claim_; }
    // Opens the series reward popup.
    void claimReward();

private:
    WheelHolders holders_;
    QuestsDaysRow* days_;
    ButtonMain* claim_;
};

// A challenge: its badge, title, text, the failure line and its action. The title and the text
// are read again after each language switch.
class QuestsSection : public QWidget {
public:
    using Text = QuestsText;
    QuestsSection(Text title, Text text, QWidget* action, QWidget* parent = nullptr);
    void setAvailable(bool available);
    bool isAvailable() const { return available_; }
    void setFailed(bool failed);
    bool isFailed() const;
    QWidget* action() const { return action_; }
    QString badgeText() const;

private:
    class Badge;
    Badge* badge_;
    QWidget* action_;
    QWidget* failure_;
    bool available_ = false;
};
