// The stand-in of the tunnel-core plugin library: it lists the machine's TUN devices and removes
// only a device named by a well-formed instance id.

#include "plugins/v2ray_desktop_plugin/v2ray_desktop_plugin_c_api.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <string>

// Compares the library's adapter list with what the kernel shows under /sys/class/net, and checks
// that unsuitable ids remove nothing. getAdapters hands out an array with its count, and both go
// back to freeAdapters after the names are copied.
TEST(V2rayDesktopPluginStandIn, ListsTheTunDevicesOfTheMachine)
{
    QStringList expected;
    // On Linux only TUN and TAP devices have a tun_flags file.
    for (const QString& name : QDir(QStringLiteral("/sys/class/net")).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System))
        if (QFile::exists(QStringLiteral("/sys/class/net/%1/tun_flags").arg(name)))
            expected << name;

    std::int32_t count = -1;
    AdapterInfo* adapters = getAdapters(&count);
    ASSERT_EQ(count, expected.size());
    QStringList listed;
    for (std::int32_t i = 0; i < count; ++i) {
        EXPECT_STREQ(adapters[i].guid, adapters[i].name);
        EXPECT_LE(adapters[i].status, 1u);
        listed << QString::fromUtf8(adapters[i].name);
    }
    freeAdapters(adapters, count);
    // Neither source promises an order, so both lists are sorted before they are compared.
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);
}

TEST(V2rayDesktopPluginStandIn, RemovesNothingThatAWellFormedIdDoesNotName)
{
    // In turn: no id, a prefix without a name, a name without the prefix, path steps, a real
    // interface that is no TUN device, an absent one, and a name of 26 characters where Linux
    // allows 15.
    for (const char16_t* id : {u"", u"SWD\\WINTUN\\", u"tun0", u"SWD\\WINTUN\\..", u"SWD\\WINTUN\\../tun0", u"SWD\\WINTUN\\lo",
                               u"SWD\\WINTUN\\tun-that-does-not-exist", u"SWD\\WINTUN\\a-name-longer-than-fifteen"}) {
        SCOPED_TRACE(QString::fromStdU16String(id).toStdString());
        EXPECT_FALSE(removeInterface(id));
    }
    EXPECT_FALSE(removeInterface(nullptr));
    EXPECT_TRUE(QFile::exists(QStringLiteral("/sys/class/net/lo")));
}
