#include "foundation/prefs/preference_store.h"

// The program runs as the user: the store is the user's own file, where it always was.
QString PreferenceStore::defaultFilePath() { return userFilePath(); }

QString PreferenceStore::formerFilePath() { return {}; }
