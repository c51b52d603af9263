// The adapter binding against a scriptable plugin library linked into this process, found the
// way the program finds the real one: among the symbols of the running process.

#include "v2ray_desktop/plugin_tunnel_adapters.h"
#include "v2ray_desktop/v2ray_desktop.h"

#include "foundation/core/app_error.h"

#include "async_test.h"
#include "scripted_adapter_plugin.h"
#include "tunnel_fakes.h"
#include "tunnel_fixture.h"

#include <gtest/gtest.h>

namespace {

// Skipping empty parts turns an empty call record into an empty list instead of a list with one
// empty string, which the isEmpty() check on missing symbols depends on.
QStringList pluginCalls() { return QString::fromUtf8(scriptedAdaptersCalls()).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

class AdapterPluginTest : public ::testing::Test {
protected:
    // Sets the records the library will hand out and the device path whose removal is to fail. It
    // also has to empty the call record: the table test below expects exactly two entries in each
    // pass, although the pass before it made more calls.
    void script(const std::vector<AdapterInfo>& records, const char* failing = "")
    {
        scriptedAdaptersReset(records.data(), std::int32_t(records.size()), failing);
    }

    // Only the log and error callbacks are set, and no kill switch is passed. The callbacks write
    // to the fixture's event list, so the engine must not outlive the fixture; the tests hold it
    // in a local variable.
    std::unique_ptr<V2rayDesktop> engineOn(std::shared_ptr<TunnelAdapterPort> port)
    {
        V2rayDesktop::Callbacks callbacks;
        callbacks.log = [this](const QString& t) { ev.events << QStringLiteral("log:") + t; };
        callbacks.error = [this](const QString& t) { ev.events << QStringLiteral("error:") + t; };
        return std::make_unique<V2rayDesktop>(callbacks, f.program(),
            V2rayDesktop::Ports{defaultCoreProcessControl(tools, f.corePath()), nullptr, std::move(port)});
    }

    // Declared before tools, which is built from it: members are initialised in the order of
    // declaration.
    TunnelFolders f;
    SystemTools tools{f.tools()};
    EngineEvents ev;
    std::shared_ptr<TunnelAdapterPort> adapters = pluginTunnelAdapters(processAdapterSymbols);
};

TEST_F(AdapterPluginTest, ReadsEveryRecordAndHandsTheArrayBackOnce)
{
    const tunnel_adapters::Symbols symbols = processAdapterSymbols();
    ASSERT_TRUE(symbols.getAdapters && symbols.freeAdapters && symbols.removeInterface);

    script({{"{1}", "tun0", 1}, {"{2}", "Ethernet 2", 0}, {"{3}", "Сеть", 7}});
    const QList<TunnelAdapter> listed = runTask(adapters->list());
    EXPECT_EQ(listed, (QList<TunnelAdapter>{{QStringLiteral("{1}"), QStringLiteral("tun0"), 1},
                                            {QStringLiteral("{2}"), QStringLiteral("Ethernet 2"), 0},
                                            {QStringLiteral("{3}"), QStringLiteral("Сеть"), 7}}));
    EXPECT_EQ(pluginCalls(), (QStringList{QStringLiteral("getAdapters"), QStringLiteral("freeAdapters same=1 count=3")}));
}

TEST_F(AdapterPluginTest, ARecordThatCannotBeReadFailsTheListAndStillHandsTheArrayBack)
{
    struct Row {
        const char* name;
        AdapterInfo bad;
    };
    // The byte rows are each invalid UTF-8 in another way. C0 B1 is a two-byte form of the digit
    // 1, so a lenient decoder would read the name tun1 and offer it for removal. ED A0 80 would be
    // U+D800, E2 82 lacks its third byte, and F4 90 80 80 would be U+110000.
    const std::vector<Row> rows{
        {"null name", {"{2}", nullptr, 0}},
        {"null guid", {nullptr, "tun1", 0}},
        {"overlong form", {"{2}", "tun\xC0\xB1", 0}},
        {"surrogate", {"{2}", "tun\xED\xA0\x80", 0}},
        {"cut sequence", {"{2}", "tun\xE2\x82", 0}},
        {"past U+10FFFF", {"{2}", "tun\xF4\x90\x80\x80", 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The bad record sits between two good ones. Its index, counted from zero, is the 1 that
        // the log line below must name, and the release must still give the full count of 3.
        script({{"{1}", "tun0", 1}, row.bad, {"{3}", "tun2", 1}});
        EXPECT_THROW(runTask(adapters->list()), Exception);
        EXPECT_EQ(pluginCalls(), (QStringList{QStringLiteral("getAdapters"), QStringLiteral("freeAdapters same=1 count=3")}));

        // The engine then removes nothing and starts up all the same.
        ev.events.clear();
        auto engine = engineOn(adapters);
        runTask(engine->removeInterfaces());
        EXPECT_FALSE(pluginCalls().join(QLatin1Char(' ')).contains(QStringLiteral("removeInterface")));
        EXPECT_EQ(ev.events.size(), 1);
        EXPECT_TRUE(ev.has(QStringLiteral("log:v2ray_desktop _getTunInterfaces error: Exception: adapter 1: ")));
    }
}

TEST_F(AdapterPluginTest, EachRemovalRunsOnAWorkerAndAFailureStillLetsTheNextBeTried)
{
    // tun0 fails, wlan0 does not match by name, and tun7 must still be tried after the failure,
    // although its last field is 0 and not 1.
    script({{"{a}", "tun0", 1}, {"{b}", "wlan0", 1}, {"{c}", "tun7", 0}}, "SWD\\WINTUN\\{a}");
    auto engine = engineOn(adapters);
    runTask(engine->removeInterfaces());
    EXPECT_EQ(pluginCalls(), (QStringList{QStringLiteral("getAdapters"), QStringLiteral("freeAdapters same=1 count=3"),
                                          QStringLiteral("removeInterface SWD\\WINTUN\\{a} worker=1"),
                                          QStringLiteral("removeInterface SWD\\WINTUN\\{c} worker=1")}));
    EXPECT_EQ(ev.events, QStringList{QStringLiteral("error:Ошибка удаления интерфейса {a}: removeInterface answered false")});
}

TEST_F(AdapterPluginTest, MissingSymbolsRemoveNothingAndFailEachRemoval)
{
    script({{"{a}", "tun0", 1}});
    // The resolver finds nothing, so all three symbols are empty. The library is scripted all the
    // same, so an empty call record at the end shows that it was not reached by another way.
    auto none = pluginTunnelAdapters([] { return tunnel_adapters::Symbols{}; });
    EXPECT_THROW(runTask(none->list()), Exception);
    EXPECT_THROW(runTask(none->remove(QStringLiteral("SWD\\WINTUN\\{a}"))), Exception);

    auto engine = engineOn(none);
    runTask(engine->removeInterfaces());
    EXPECT_TRUE(pluginCalls().isEmpty());
    EXPECT_EQ(ev.events, QStringList{QStringLiteral("log:v2ray_desktop _getTunInterfaces error: Exception: getAdapters is not available")});
}

} // namespace
