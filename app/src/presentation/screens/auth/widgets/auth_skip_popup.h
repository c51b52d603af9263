#pragma once
// AuthSkipPopup: the confirmation of skipping sign-in (onboarding mode only). Full-page image
// popup: "ARE YOU SURE?", the girl with the key, "Email is a single key…", "Authorize" (closes
// the popup, back to the form) and "SKIP" (closes the popup and goes to the target route on the
// navigator).

#include "foundation/router/navigator.h"

#include <QWidget>

class ImagePopup;

class AuthSkipPopup : public QWidget {
public:
    AuthSkipPopup(QString targetRoute, Navigator navigator, QWidget* parent = nullptr);
    ImagePopup* body() const { return body_; }

private:
    ImagePopup* body_;
};
