#pragma once
// The font families of the text roles, shipped as resources under ":/assets/fonts/".
//
// The roles name their families "AlumniSans" and "KellySlab"; the files carry the families
// "Alumni Sans" and "Zanto Slab" (the merged Kelly Slab, renamed as its licence asks).
// load() registers every font file once; qtFamily() gives the family name Qt matches.

#include <QString>
#include <QStringList>

class LogHub;

class AppFonts {
public:
    static inline const QString alumniSans = QStringLiteral("AlumniSans");
    static inline const QString kellySlab = QStringLiteral("KellySlab");

    // Registers the bundled fonts with the application's font database; later calls do nothing.
    // Returns the families that were registered.
    static QStringList load();
    // Loads, then logs "app_fonts load error: cannot load <path>" for each file that could not be
    // registered; the start-up calls it once.
    static void loadAndReport(LogHub& log);

    // Starts reading the system's font configuration on a thread of its own, so that the first
    // load() on the UI thread finds it read (where the platform has such a configuration);
    // load() waits for that read. The start-up calls it once, before its steps.
    static void prepare();

    static QString qtFamily(const QString& roleFamily);

private:
    // Returns once the read that prepare() started has ended (at once when none was started).
    static void awaitPrepared();
};
