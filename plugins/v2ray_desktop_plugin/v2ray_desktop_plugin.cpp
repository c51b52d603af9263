/*
 * Implements the adapter entry points on Linux over sysfs and /dev/net/tun. Listing walks the
 * network class folder and hands out a heap array that freeAdapters must take back with the same
 * count. Removal parses a device name out of the instance id, attaches to that device and clears
 * its persist flag.
 */
#include "plugins/v2ray_desktop_plugin/v2ray_desktop_plugin_c_api.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

const std::filesystem::path kNetClass = "/sys/class/net";

// Only devices of the tun driver have a tun_flags file, so Ethernet or loopback interfaces are
// left out.
bool isTunDevice(const std::string& name) { return std::filesystem::exists(kNetClass / name / "tun_flags"); }

unsigned long readHex(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::string text;
    in >> text;
    // Base 16 accepts the 0x prefix sysfs writes: 0x1003 gives 4099. A file that is missing or
    // empty gives 0.
    return text.empty() ? 0 : std::stoul(text, nullptr, 16);
}

char* copyText(const std::string& text)
{
    char* out = new char[text.size() + 1];
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// The device name of "SWD\WINTUN\<name>", or "" for any other form.
std::string deviceName(const char16_t* id)
{
    static const std::u16string prefix = u"SWD\\WINTUN\\";
    if (!id)
        return {};
    const std::u16string text(id);
    // IFNAMSIZ is 16 and counts the NUL, so at most 15 characters may follow the prefix.
    if (text.compare(0, prefix.size(), prefix) != 0 || text.size() == prefix.size() || text.size() - prefix.size() >= IFNAMSIZ)
        return {};
    std::string name;
    for (char16_t c : text.substr(prefix.size())) {
        // The name becomes part of a sysfs path, so a slash must not get through; the return below
        // refuses "." and ".." for the same reason.
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || c == u'.';
        if (!plain)
            return {};
        name += char(c);
    }
    return name == "." || name == ".." ? std::string() : name;
}

} // namespace

void V2rayDesktopPluginCApiRegisterWithRegistrar(PluginRegistrar*) {}

AdapterInfo* getAdapters(std::int32_t* count)
{
    *count = 0;
    std::vector<AdapterInfo> found;
    std::error_code error;
    // With the error code passed in, a folder that cannot be opened gives an empty loop and so no
    // adapters, not an exception.
    for (const auto& entry : std::filesystem::directory_iterator(kNetClass, error)) {
        const std::string name = entry.path().filename().string();
        if (!isTunDevice(name))
            continue;
        const bool up = readHex(entry.path() / "flags") & IFF_UP;
        // Two separate copies, because freeAdapters deletes guid and name one by one.
        found.push_back(AdapterInfo{copyText(name), copyText(name), up ? 1u : 0u});
    }
    if (found.empty())
        return nullptr;
    auto* array = new AdapterInfo[found.size()];
    std::copy(found.begin(), found.end(), array);
    *count = std::int32_t(found.size());
    return array;
}

void freeAdapters(AdapterInfo* adapters, std::int32_t count)
{
    for (std::int32_t i = 0; adapters && i < count; ++i) {
        delete[] adapters[i].guid;
        delete[] adapters[i].name;
    }
    delete[] adapters;
}

bool removeInterface(const char16_t* instanceId)
{
    const std::string name = deviceName(instanceId);
    if (name.empty() || !isTunDevice(name))
        return false;
    const int fd = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    ifreq request{};
    std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
    // The device is attached with the flags it already has, since a TUN device cannot be opened as
    // a TAP one. The mask keeps the 16 bits that ifr_flags can hold.
    request.ifr_flags = short(readHex(kNetClass / name / "tun_flags") & 0xFFFF);
    if (::ioctl(fd, TUNSETIFF, &request) == 0)
        ::ioctl(fd, TUNSETPERSIST, 0);
    ::close(fd);
    // Without the persist flag the device goes when its last descriptor closes, so this look has
    // to follow the close.
    return !std::filesystem::exists(kNetClass / name);
}
