#pragma once
// The two ready redirect rows that open a page in the subscription side pane:
//   AllPlatformsButton    "All platforms" → the platforms page (no focus id)
//   EnterPromocodeButton  "Have a promo code?" → the promo-code page (focus id "promocode_enter")
// Their texts follow the current language. The side-pane holder outlives the row.

#include "presentation/common_widgets/buttons/button_redirect.h"

class AdaptiveScreenCubit;

class AllPlatformsButton : public ButtonRedirect {
public:
    explicit AllPlatformsButton(AdaptiveScreenCubit& panes, QWidget* parent = nullptr);
};

class EnterPromocodeButton : public ButtonRedirect {
public:
    explicit EnterPromocodeButton(AdaptiveScreenCubit& panes, QWidget* parent = nullptr);
};
