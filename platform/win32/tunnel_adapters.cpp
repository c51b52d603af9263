/*
 * Turns the library's C array of adapters into C++ values the program owns. Each text is checked
 * for null and for valid UTF-8 while it is copied, and the array goes back to the library whatever
 * the outcome. The caller sees either the complete list or an empty one with an error text.
 */
#include "platform/win32/tunnel_adapters.h"

namespace tunnel_adapters {

bool isStrictUtf8(const std::string& text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        std::size_t length = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // A lead byte sets the sequence length and gives the top bits of the code point. C0
            // and C1 are refused because they could only start overlong forms, so two-byte
            // sequences need no overlong check later.
            length = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + length > n)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // E0 80 80 decodes to 0 and is refused as overlong; F4 90 80 80 decodes to 0x110000 and is
        // refused as too large.
        const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
        if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

namespace {

bool readText(const char* text, const char* field, std::int32_t index, std::string& out, std::string& error)
{
    if (!text) {
        error = "adapter " + std::to_string(index) + ": " + field + " is null";
        return false;
    }
    out = text;
    if (!isStrictUtf8(out)) {
        error = "adapter " + std::to_string(index) + ": " + field + " is not UTF-8";
        return false;
    }
    return true;
}

} // namespace

bool readAdapters(GetAdaptersFn getAdapters, FreeAdaptersFn freeAdapters, std::vector<Adapter>& out, std::string& error)
{
    out.clear();
    std::int32_t count = 0;
    AdapterInfo* adapters = getAdapters(&count);

    // Records gather here first, so out stays empty if a later one fails. With three records and a
    // null name in the second, the loop stops there and the first is dropped too.
    std::vector<Adapter> read;
    bool ok = true;
    if (count < 0 || (count > 0 && !adapters)) {
        error = "getAdapters answered " + std::to_string(count) + " adapters" + (adapters ? "" : " and no array");
        ok = false;
    }
    for (std::int32_t i = 0; ok && i < count; ++i) {
        Adapter adapter;
        ok = readText(adapters[i].guid, "guid", i, adapter.guid, error)
             && readText(adapters[i].name, "name", i, adapter.name, error);
        adapter.status = adapters[i].status;
        if (ok)
            read.push_back(std::move(adapter));
    }
    // Comes after the last read of the array, as its texts belong to the library. count is passed
    // on unchanged, even when it was refused above.
    freeAdapters(adapters, count);
    if (ok)
        out = std::move(read);
    return ok;
}

} // namespace tunnel_adapters
