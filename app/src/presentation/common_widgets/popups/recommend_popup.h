#pragma once
// The invitation to recommend the service, opened as a dialog by the home start-up's promo
// schedule: an ImagePopup with "Recommend and use for free" in capitals, the promo-code
// picture, three numbered steps 16 apart, the close icon, and "Share" with the share icon,
// which opens the share-target popup with the default recommendation text.

#include <QWidget>

#include <memory>

class ImagePopup;
class ShareService;

class RecommendPopup : public QWidget {
public:
    explicit RecommendPopup(std::shared_ptr<ShareService> share, QWidget* parent = nullptr);
    ImagePopup* body() const { return body_; }

private:
    ImagePopup* body_;
};
