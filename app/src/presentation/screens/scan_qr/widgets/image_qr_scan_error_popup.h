#pragma once
// ImageQrScanErrorPopup: a scanned or picked code could not be used. "Failed to recognize the QR
// code" with a close icon, "Try again or select a different image" and CLOSE, which closes it.

#include <QWidget>

class ImageQrScanErrorPopup : public QWidget {
public:
    explicit ImageQrScanErrorPopup(QWidget* parent = nullptr);
};
