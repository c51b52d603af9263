#pragma once
// StoryCubit: the four built-in tip stories and which of them were shown in this run (marks are
// not stored). One instance per window.
//
//   markStoryAsViewed(id)   a new list with that story's viewed copy; the others unchanged; an
//                           id of no story gives a new list of the same entries
//   reorderedFrom(list, id) the stories from the one with that id to the end, then those before
//                           it ("3": 3, 4, 1, 2); an id of no story starts at the first

#include "data/models/story_model.h"
#include "foundation/state/cubit.h"

#include <QList>

struct StoryState {
    QList<StoryModel> stories;

    // Every change is a new record: no value equality.
    static constexpr bool kValueEquality = false;
};

class StoryCubit : public Cubit<StoryState> {
    Q_OBJECT
public:
    StoryCubit();

    static QList<StoryModel> builtInStories();
    static QList<StoryModel> reorderedFrom(const QList<StoryModel>& stories, const QString& id);

    void markStoryAsViewed(const QString& id);
};
