#pragma once
// The page of "/story/:id": the built-in tip stories played full screen, starting at the story
// with the route's id (an id of no story starts at the first).
//
// When the page first gets its size, the picture box is made 0.7 of its height and one player
// item per story is built (the story's picture for the theme shown then, 80 below the box's top,
// on the page colour, 10 s each; later theme or size changes do not rebuild them). The player
// covers the whole page; on it: at 36 from the top the story's circle, the date line and the
// close control; under the box the story's caption. Each item shown is marked viewed in the story
// holder after the frame, and the circle and caption follow. A tap anywhere on the page but on
// the close control steps the stories: on the left third back a story, elsewhere forward; the
// end of the last story, a downward swipe or the close control leave the page (leave_page.h).
//
// StoryCircle: a square with a 1-wide border (accent red until viewed, then 0xFFC3C2BD in the dark
// theme, 0xFF2E3139 in the light one) and the story's circle picture 5 inside it.
// StoryDateText: "Zanto VPN" over today's local date as "d MMMM yyyy" with Russian month names in
// both languages ("14 декабря 2026").

#include "data/models/story_model.h"

#include <QDate>
#include <QWidget>

class StoryCubit;
class StoryPlayer;
class SvgPictureApp;
class TextApp;

class StoryCircle : public QWidget {
public:
    StoryCircle(StoryModel story, qreal size, QWidget* parent = nullptr);

    void setStory(StoryModel story);
    static QColor borderColor(bool viewed, bool darkTheme);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StoryModel story_;
};

class StoryDateText : public QWidget {
public:
    explicit StoryDateText(QWidget* parent = nullptr);
    static QString dateText(const QDate& date);
};

class StoryViewerScreen : public QWidget {
public:
    struct Deps {
        StoryCubit* stories = nullptr; // the stories and their viewed marks (may be null: the built-in ones)
        QString openedFrom;            // where the page returns to when nothing lies under it
    };

    // On the window's story holder.
    explicit StoryViewerScreen(const QString& id);
    StoryViewerScreen(const QString& id, Deps deps, QWidget* parent = nullptr);

    StoryPlayer* player() const { return player_; }
    const QList<StoryModel>& playedStories() const { return reordered_; }
    int shownIndex() const { return shown_; }
    TextApp* caption() const { return caption_; }
    // A tap at x of the page's width.
    void tapAt(qreal x);
    void leave();

    static QString captionOf(const QString& id);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void onStoryShow(int index);

    Deps deps_;
    QList<StoryModel> reordered_;
    qreal pictureHeight_ = 0;
    int shown_ = 0;
    bool left_ = false;
    StoryPlayer* player_ = nullptr;
    StoryCircle* circle_ = nullptr;
    QWidget* topRow_ = nullptr;
    TextApp* caption_ = nullptr;
};
