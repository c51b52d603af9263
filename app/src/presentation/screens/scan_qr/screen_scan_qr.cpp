/*
 * Turns a QR code, seen by the reader or found in a picked picture, into a request to add a
 * device. Both routes end in addDevice(), which checks the link before the subaccount holder is
 * called, and both report a failure by opening the error popup. Only the reader's route goes
 * through held_, the latch that lets one code in at a time. The stacked area follows
 * cameraGranted_, which readCameraPermission() writes and render() applies. The work runs in
 * coroutines that can outlast the page, so they watch it through a QPointer and copy what they
 * need after a wait.
 */
#include "presentation/screens/scan_qr/screen_scan_qr.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "core/utils/constant/api_constant.h"
#include "core/utils/icons/picture_check.h"
#include "core/utils/platform/permissions_service.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/router/popup_host.h"
#include "data/models/backend_id.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/layout/container_app.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/screens/shared/popups/kill_switch_popup.h"
#include "presentation/common_widgets/layout/screen_header.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/screens/scan_qr/widgets/image_qr_scan_error_popup.h"
#include "presentation/window_holders.h"

#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QPainter>
#include <QVBoxLayout>

// Must stand before the ZXing include to have an effect there; QString::fromStdString() in
// readQrPicture() expects UTF-8.
#define ZX_USE_UTF8 1 // text() as UTF-8
#include <ZXing/ReadBarcode.h>

namespace {
// The closing question mark belongs to the prefix, so the id starts right after it and is the
// second part when isDeviceLink() splits the text.
const QString kLinkPath = QStringLiteral("/2MSU/srg1g167?");

void openErrorPopup(std::shared_ptr<PopupHost> popups)
{
    // Takes the host, not the page, so it can still be called once the page is gone.
    runDetached(openPopup(std::move(popups), new ImageQrScanErrorPopup), QStringLiteral("screen_scan_qr openPopup"));
}
} // namespace

ScanQrScreen::ScanQrScreen(Deps deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps))
{
    setObjectName(QStringLiteral("scan_qr_screen"));
    const AppLocalizations& t = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(16);
    // The router is looked up at the press, not when the page is built; with nothing to go back
    // to, the press does nothing.
    auto* header = new ScreenHeader({.title = t.qr_code(), .onClose = [] {
                                         if (Router* router = NavigatorKey::root().router(); router && router->canPop())
                                             router->pop();
                                     }});
    column->addWidget(header);
    auto* instruction = new TextApp(t.point_camera_at_qr(), TextNumberStyle::title);
    column->addWidget(instruction);

    area_ = new QStackedWidget;
    camera_ = new QWidget; // the camera view: a camera back-end would draw into it
    camera_->setObjectName(QStringLiteral("scan_qr_camera"));
    area_->addWidget(camera_);
    column->addWidget(new ContainerApp({.child = area_, .color = QColor(Qt::transparent), .border = true, .radius = 12}), 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    auto* flash = new ButtonMain({.action = [this] { torch_ = !torch_; },
                                  .text = t.flash(),
                                  .style = ButtonStyleType::color,
                                  .leftIcon = QStringLiteral("assets/icons/lightning.svg")});
    auto* gallery = new ButtonMain({.action = [this] { spawn([this] { return scanPicture(); }, QStringLiteral("screen_scan_qr scanPicture")); },
                                    .text = t.gallery(),
                                    .style = ButtonStyleType::color,
                                    .leftIcon = QStringLiteral("assets/icons/image.svg")});
    buttons->addWidget(flash, 1);
    buttons->addWidget(gallery, 1);
    column->addLayout(buttons);
    onLanguageChanged(this, [this, header, instruction, flash, gallery] {
        const AppLocalizations& t = AppLocalizations::of();
        header->setTitle(t.qr_code());
        instruction->setText(t.point_camera_at_qr());
        flash->setText(t.flash());
        gallery->setText(t.gallery());
        // The permission request is made anew in the language shown.
        if (permission_) {
            // removeWidget() only takes the page out of the stack and does not delete it, so the
            // old request is hidden and deleted by hand before permission_ is overwritten.
            area_->removeWidget(permission_);
            permission_->hide();
            permission_->deleteLater();
        }
        // The only place that creates permission_. render() shows it while the camera is not
        // granted, so this block has to run before the first answer arrives.
        permission_ = new PermissionRequiredPopup(t.grant_camera_access(), t.camera_access_reason(), true, deps_.permissions);
        area_->addWidget(permission_);
        render();
    });

    runDetached(readCameraPermission(), QStringLiteral("screen_scan_qr readCameraPermission"));
    // The user may have changed the permission while away. Requests can overlap, and the one that
    // finishes last decides cameraGranted_. With the page as context, the connection ends with it.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            runDetached(readCameraPermission(), QStringLiteral("screen_scan_qr readCameraPermission"));
    });
}

ScanQrScreen::~ScanQrScreen() = default;

ScanQrScreen* ScanQrScreen::make(std::shared_ptr<PermissionPort> permissions)
{
    return new ScanQrScreen({.devices = readHolder<SubaccountCubit>(),
                             .linkBase = ApiConstant::deviceLinkBase(),
                             .pickPicture = [] {
                                 // Blocks in the dialog's own event loop and returns an empty
                                 // string when the user cancels.
                                 return QFileDialog::getOpenFileName(nullptr, QString(), QString(),
                                                                     QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.webp)"));
                             },
                             .popups = readHolder<PopupHost>(),
                             .permissions = std::move(permissions)});
}

bool ScanQrScreen::isDeviceLink(const QString& text, const QString& linkBase)
{
    // An empty base is refused first, since otherwise the path alone would be enough to pass the
    // prefix test.
    if (linkBase.isEmpty() || !text.startsWith(linkBase + kLinkPath))
        return false;
    // For example, base + "/2MSU/srg1g167?ID?Laptop" gives three parts: the prefix, "ID" and
    // "Laptop". Without "?Laptop" there are two, and the link is refused. Further parts are
    // allowed and not looked at. A base with a question mark of its own would shift the parts.
    const QStringList parts = text.split(QLatin1Char('?'));
    return parts.size() >= 3 && isBackendId(parts.at(1)) && !parts.at(2).isEmpty();
}

std::optional<QString> ScanQrScreen::readQrPicture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImage image;
    try {
        // RGB888 is the layout announced to ZXing below as RGB, so the two must change together.
        image = PictureCheck::decodeRaster(file.readAll(), kMaxPictureSide).convertToFormat(QImage::Format_RGB888);
    } catch (const TypeError&) {
        return std::nullopt;
    }
    // The view borrows the pixels, so image must outlive the read. The row length is passed
    // because QImage pads rows to 4 bytes: 5 pixels take 15 bytes but the row is 16.
    const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::RGB, int(image.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    if (!result.isValid())
        return std::nullopt;
    return QString::fromStdString(result.text());
}

QCoro::Task<> ScanQrScreen::readCameraPermission()
{
    // The page can be closed while the request is open, so no member is touched after the wait
    // until self is checked.
    QPointer<ScanQrScreen> self(this);
    const bool granted = co_await PermissionsService::requestPermission(deps_.permissions, Permission::camera);
    if (!self)
        co_return;
    cameraGranted_ = granted;
    render();
}

bool ScanQrScreen::isShowingCamera() const { return area_->currentWidget() == camera_; }

void ScanQrScreen::render() { area_->setCurrentWidget(cameraGranted_ ? camera_ : permission_); }

// The text is taken by value so that it lives in the coroutine's frame across the wait.
QCoro::Task<> ScanQrScreen::addDevice(QString text)
{
    if (!isDeviceLink(text, deps_.linkBase))
        throw Exception(QStringLiteral("the code is not a device link of this client"));
    // The local copy keeps the holder alive until the request ends, even if the page and its deps_
    // go first.
    const auto devices = deps_.devices;
    co_await devices->addDevice(text);
}

void ScanQrScreen::onDetect(const std::optional<QString>& rawText)
{
    if (held_ || !rawText)
        return;
    // Set before the task starts: a QCoro task runs at once up to its first real wait, so a bad
    // link fails inside the next line and clears held_ there. Set afterwards, the failed code
    // would stay latched.
    held_ = rawText;
    runDetached(handleCode(*rawText), QStringLiteral("screen_scan_qr handleCode"));
}

QCoro::Task<> ScanQrScreen::handleCode(QString text)
{
    QPointer<ScanQrScreen> self(this);
    // Copied before the wait, as the error popup is opened even when the page has gone meanwhile.
    const std::shared_ptr<PopupHost> popups = deps_.popups;
    try {
        co_await addDevice(text);
    } catch (...) {
        if (self)
            self->held_.reset();
        openErrorPopup(popups);
    }
}

// Does not look at held_, so a picture can be read while a detected code is still being handled.
QCoro::Task<> ScanQrScreen::scanPicture()
{
    QPointer<ScanQrScreen> self(this);
    const std::shared_ptr<PopupHost> popups = deps_.popups;
    const AppLocalizations& t = AppLocalizations::of();
    const bool granted = co_await PermissionsService::requestPermission(deps_.permissions, Permission::storage);
    if (!self || !isPopupShown(self))
        co_return;
    if (!granted) {
        runDetached(openPopup(popups, new PermissionRequiredPopup(t.grant_gallery_access(), t.gallery_access_reason(), false, deps_.permissions)),
                    QStringLiteral("screen_scan_qr openPopup"));
        co_return;
    }
    try {
        const QString path = deps_.pickPicture ? deps_.pickPicture() : QString();
        // A cancelled dialog gives an empty path, hence no text, and ends in the error popup like
        // a picture without a code.
        const std::optional<QString> text = path.isEmpty() ? std::nullopt : readQrPicture(path);
        // self is tested again because the dialog ran an event loop in which the page may have
        // been deleted; addDevice() below needs the page.
        if (!self || !isPopupShown(self) || !text)
            throw Exception(QStringLiteral("no QR code was read from the picture"));
        co_await addDevice(*text);
    } catch (...) {
        openErrorPopup(popups);
    }
}

void ScanQrScreen::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), CurrentTheme::data().scaffoldBackgroundColor); }
