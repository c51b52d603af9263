// Pictures from outside: an SVG is drawn only after the picture check has passed it, and a raster
// picture is read only by the reader its first bytes name. Whatever the check passes is drawn,
// untinted and tinted, as a server icon is.
#include "fuzz_growth.h"
#include "fuzz_support.h"

#include "core/utils/icons/icon_helper.h"
#include "core/utils/icons/picture_check.h"

#include <QColor>

const fuzz::Growth fuzz::kGrowth{.gzip = true, .maxDocumentBytes = PictureCheck::kMaxSvgBytes};

void fuzz::initialize() { fuzz::startApplication(); }

int fuzz::testOne(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    QByteArray svg;
    if (fuzz::refusedOrDone([&] { svg = PictureCheck::checkedSvg(bytes); })) {
        // What a picture that is drawn holds of each structure the growth repeats, of texts, and
        // of elements and attributes in all.
        fuzz::census(svg, {"<!ENTITY", "&", "<use", "Gradient", "href=\"#", "data:image/", "<text", "=\"", "<"});
        (void)IconHelper::render(svg, IconPicture::kSize, 2.0, std::nullopt);
        (void)IconHelper::render(svg, IconPicture::kSize, 1.0, QColor(Qt::red));
    }
    QImage image;
    if (fuzz::refusedOrDone([&] { image = PictureCheck::decodeRaster(bytes, 1024); }))
        fuzz::require(!image.isNull(), "a raster picture that passed the check decodes");
    return 0;
}
