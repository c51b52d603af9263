#pragma once
// ScanQrScreen, the page of "/qr": reads a device-linking QR code and adds the device named in it
// to this account (SubaccountCubit::addDevice). "QR code" with a close icon, the instruction, the
// framed reader area, and Flash and Gallery.
//
// The reader area shows the camera view with the camera permission, else the permission request
// set inside the page. This desktop build's QR reader has no camera back-end, so with the
// permission the view stays empty, and Flash only flips the torch flag. The permission is asked at
// creation and read again whenever the application comes back to the foreground.
//
// A code (onDetect, or the first code of a picked picture) is used only when it is a device link
// of this client: the configured link base + "/2MSU/srg1g167?", an id of isBackendId()'s form and
// a device name; anything else opens ImageQrScanErrorPopup and sends nothing. One code is handled
// at a time: a detection while one is handled is ignored, a success keeps the page latched, a
// failure opens the error popup and lets the next detection through.
//
// Gallery asks the storage permission (refused: the gallery permission dialog), lets the user pick
// a picture and reads it with the QR reader: a PNG, JPEG, GIF or WebP picture by its first bytes,
// whatever its name says (PictureCheck::decodeRaster; an SVG named .png is never read), of at most
// kMaxPictureSide pixels a side.

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class PopupHost;
class QStackedWidget;
class PermissionPort;
class SubaccountCubit;

class ScanQrScreen : public QWidget {
public:
    static constexpr int kMaxPictureSide = 8192;

    struct Deps {
        std::shared_ptr<SubaccountCubit> devices;
        QString linkBase;
        // The picture file the user picks; empty when none.
        std::function<QString()> pickPicture;
        // Where the error and permission popups open.
        std::shared_ptr<PopupHost> popups;
        // Asked for the camera and the pictures; required.
        std::shared_ptr<PermissionPort> permissions;
    };

    explicit ScanQrScreen(Deps deps, QWidget* parent = nullptr);
    ~ScanQrScreen() override;
    static ScanQrScreen* make(std::shared_ptr<PermissionPort> permissions);

    // Whether text is a device link of this client under linkBase.
    static bool isDeviceLink(const QString& text, const QString& linkBase);
    // The text of the first QR code in the picture file, none when there is none.
    static std::optional<QString> readQrPicture(const QString& path);

    // A code seen by the reader.
    void onDetect(const std::optional<QString>& rawText);
    [[nodiscard]] QCoro::Task<> scanPicture();

    bool hasCameraPermission() const { return cameraGranted_; }
    bool isShowingCamera() const;
    bool isTorchOn() const { return torch_; }
    const std::optional<QString>& heldCode() const { return held_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QCoro::Task<> readCameraPermission();
    [[nodiscard]] QCoro::Task<> addDevice(QString text);
    [[nodiscard]] QCoro::Task<> handleCode(QString text);
    void render();

    Deps deps_;
    QStackedWidget* area_;
    QWidget* camera_;
    QWidget* permission_ = nullptr;
    bool cameraGranted_ = false;
    bool torch_ = false;
    std::optional<QString> held_;
};
