/*
 * Builds the four stories in the constructor and then replaces the whole list through emit when
 * one is marked, while the reordering works on a list handed in and leaves the state alone.
 */
#include "presentation/bloc/story/story_cubit.h"

StoryCubit::StoryCubit() : Cubit(StoryState{builtInStories()}) {}

QList<StoryModel> StoryCubit::builtInStories()
{
    QList<StoryModel> stories;
    for (int n = 1; n <= 4; ++n) {
        const QString i = QString::number(n);
        stories << StoryModel{.id = i,
                              .imageDark = QStringLiteral("assets/images/svg/onboarding_%1.svg").arg(i),
                              .imageLight = QStringLiteral("assets/images/svg/onboarding_%1_light.svg").arg(i),
                              .previewDark = QStringLiteral("assets/images/svg/story_circle_%1.svg").arg(i),
                              .previewLight = QStringLiteral("assets/images/svg/story_circle_%1_light.svg").arg(i)};
    }
    return stories;
}

QList<StoryModel> StoryCubit::reorderedFrom(const QList<StoryModel>& stories, const QString& id)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < stories.size(); ++i)
        if (stories.at(i).id == id) {
            start = i;
            break;
        }
    // For id "3" in the built-in list start is 2, so mid(2) gives 3, 4 and mid(0, 2) gives 1, 2.
    return stories.mid(start) + stories.mid(0, start);
}

void StoryCubit::markStoryAsViewed(const QString& id)
{
    // Edits a copy; the list held in the state stays unchanged until the emit.
    QList<StoryModel> next = state().stories;
    for (StoryModel& story : next)
        if (story.id == id)
            story = story.copyWith();
    emit(StoryState{next});
}
