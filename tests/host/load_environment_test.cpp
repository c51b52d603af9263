// Which variables the elevated program drops before Qt starts: everything that names what Qt, the
// web engine or the TLS libraries load or where they load it from, in any case; nothing else.

#include "host/load_environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(LoadEnvironment, DropsWhatNamesALoadedPluginLibraryHelperOrChromiumSwitchAndKeepsTheRest)
{
    struct Row {
        const char* name;
        bool dropped;
    };
    const std::vector<Row> rows{
        // Plugins and their folders.
        {"QT_PLUGIN_PATH", true},
        {"QT_QPA_PLATFORM_PLUGIN_PATH", true},
        {"QT_QPA_PLATFORM", true},
        {"QT_QPA_PLATFORMTHEME", true},
        {"QT_QPA_GENERIC_PLUGINS", true},
        {"QT_QPA_FONTDIR", true},
        {"QT_STYLE_OVERRIDE", true},
        {"QT_IM_MODULE", true},
        {"QT_IM_MODULES", true},
        {"QT_QUICK_BACKEND", true},
        {"QMLSCENE_DEVICE", true},
        // Libraries.
        {"QT_OPENGL", true},
        {"QT_OPENGL_DLL", true},
        {"QT_OPENGL_BUGLIST", true},
        {"QT_ANGLE_PLATFORM", true},
        {"QT_VULKAN_LIB", true},
        {"OPENSSL_CONF", true},
        {"OPENSSL_ENGINES", true},
        {"OPENSSL_MODULES", true},
        // The web engine: helper process, resources, switches, sandbox, debugging.
        {"QTWEBENGINEPROCESS_PATH", true},
        {"QTWEBENGINE_CHROMIUM_FLAGS", true},
        {"QTWEBENGINE_RESOURCES_PATH", true},
        {"QTWEBENGINE_LOCALES_PATH", true},
        {"QTWEBENGINE_DICTIONARIES_PATH", true},
        {"QTWEBENGINE_DISABLE_SANDBOX", true},
        {"QTWEBENGINE_REMOTE_DEBUGGING", true},
        {"SSLKEYLOGFILE", true},
        // Files Qt reads.
        {"QML_IMPORT_PATH", true},
        {"QML2_IMPORT_PATH", true},
        {"QML_DISK_CACHE_PATH", true},
        {"QT_LOGGING_CONF", true},
        // Windows spells names in any case and means the same variable.
        {"qt_plugin_path", true},
        {"QtWebEngine_Chromium_Flags", true},
        {"Qt_Qpa_Platform", true},
        // What decides nothing about loading stays.
        {"QT_LOGGING_RULES", false},
        {"QT_SCALE_FACTOR", false},
        {"QT_ENABLE_HIGHDPI_SCALING", false},
        {"QT_MESSAGE_PATTERN", false},
        {"QT_DEBUG_PLUGINS", false},
        {"PATH", false},
        {"SystemRoot", false},
        {"TEMP", false},
        {"ZANTO_UPDATE_DIR", false},
        {"", false},
        // A name that only begins like one of the exact ones is another variable.
        {"QT_PLUGIN_PATHS", false},
        {"XQT_PLUGIN_PATH", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(host::isLoadControlVariable(row.name), row.dropped);
    }
}
