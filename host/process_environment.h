#pragma once
// What the program takes from its environment for what it loads. On Windows the program runs
// elevated, while its environment is the signed-in user's, which any process of that user can
// change: there, before the application object exists, every variable that names a plugin, a
// library, a helper process, Chromium's switches or a path Qt loads from is removed
// (host::isLoadControlVariable), and plugins are looked up only in the program folder's
// "plugins" folder. The application object's construction adds Qt's default folders back, so the
// search is narrowed again right after it. Elsewhere the program runs as the user and keeps its
// environment (process_environment_win32.cpp / _posix.cpp).

// First in main, before anything of Qt runs.
void secureProcessEnvironment();
// Right after the application object has been made.
void securePluginSearch();
