// Pictures from outside: an SVG is drawn only after the picture check has passed it, so the check
// is run first and whatever it passes is drawn, untinted and tinted, as a server icon is.
#include "fuzz_support.h"

#include "core/utils/icons/icon_helper.h"

#include <QColor>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray svg = fuzz::bytes(data, size);
    if (!fuzz::refusedOrDone([&] { IconHelper::checkSvg(svg); }))
        return 0;
    (void)IconHelper::render(svg, IconPicture::kSize, 2.0, std::nullopt);
    (void)IconHelper::render(svg, IconPicture::kSize, 1.0, QColor(Qt::red));
    return 0;
}
