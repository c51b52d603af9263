#pragma once
// The font families of the text roles, shipped as resources under ":/assets/fonts/".
//
// The roles name their families "AlumniSans" and "KellySlab"; the files carry the families
// "Alumni Sans" and "Zanto Slab" (the merged Kelly Slab, renamed as its licence asks).
// load() registers every font file once; qtFamily() gives the family name Qt matches.

#include <QString>
#include <QStringList>

class AppFonts {
public:
    static inline const QString alumniSans = QStringLiteral("AlumniSans");
    static inline const QString kellySlab = QStringLiteral("KellySlab");

    // Registers the bundled fonts with the application's font database; later calls do nothing.
    // Returns the families that were registered.
    static QStringList load();

    static QString qtFamily(const QString& roleFamily);
};
