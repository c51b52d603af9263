/*
 * Turns a URL into fully encoded text and hands it to win32::openUnelevated.
 */
#include "host/system_link_opener.h"

#include "host/win32/shell_open_win32.h"

#include <QString>

namespace {

class UnelevatedLinkOpener : public LinkOpener {
public:
    bool open(const QUrl& url) override
    {
        const QString link = url.toString(QUrl::FullyEncoded);
        // wchar_t is 16 bits wide on Windows, like QString's units; link keeps the buffer alive
        // during the call.
        return win32::openUnelevated(reinterpret_cast<const wchar_t*>(link.utf16()));
    }
};

} // namespace

std::shared_ptr<LinkOpener> systemLinkOpener() { return std::make_shared<UnelevatedLinkOpener>(); }
