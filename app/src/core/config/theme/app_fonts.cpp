/*
 * Registers the font files bundled as resources and maps a role's family name to the name Qt knows
 * the font by. load() does the work on its first call and collects the paths that failed in a list
 * shared with loadAndReport(), which turns them into log lines.
 */
#include "core/config/theme/app_fonts.h"

#include "foundation/logging/log_hub.h"

#include <QDirIterator>
#include <QFontDatabase>

namespace {
QStringList& unreadable()
{
    static QStringList files;
    return files;
}
} // namespace

QStringList AppFonts::load()
{
    static QStringList families;
    static bool loaded = false;
    if (loaded)
        return families;
    // Set before the work starts, so the fonts are tried once and failed files are not tried
    // again.
    loaded = true;
    // Must come before the first addApplicationFont(), which starts the font database and needs
    // the configuration that prepare() may still be reading.
    awaitPrepared();
    QDirIterator it(QStringLiteral(":/assets/fonts"), {QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0) {
            unreadable() << path;
            continue;
        }
        // Several files can carry one family, such as its weights, so a name already in the list
        // is skipped.
        for (const QString& family : QFontDatabase::applicationFontFamilies(id))
            if (!families.contains(family))
                families << family;
    }
    return families;
}

void AppFonts::loadAndReport(LogHub& log)
{
    load();
    for (const QString& path : unreadable())
        log.error(QStringLiteral("app_fonts load error: cannot load ") + path);
}

QString AppFonts::qtFamily(const QString& roleFamily)
{
    if (roleFamily == alumniSans)
        return QStringLiteral("Alumni Sans");
    if (roleFamily == kellySlab)
        return QStringLiteral("Zanto Slab");
    return roleFamily;
}
