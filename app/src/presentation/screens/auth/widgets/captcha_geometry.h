#pragma once
// The slider captcha's layout: the captcha is drawn on 300 units with a piece 50 wide, scaled by
// k = W / 300 for a popup content width W; the thumb (56 wide) travels inside margins of 16.

#include <algorithm>

struct CaptchaGeometry {
    static constexpr double kReferenceWidth = 300;
    static constexpr double kPieceWidth = 50;
    static constexpr double kThumbWidth = 56;
    static constexpr double kThumbHeight = 40;
    static constexpr double kMargin = 16;

    double width; // W

    double scale() const { return width / kReferenceWidth; }
    // L: the longest thumb travel.
    double travel() const { return kReferenceWidth * scale() - 2 * kMargin - kThumbWidth; }
    double clampOffset(double offset) const { return std::clamp(offset, 0.0, travel()); }
    // x in captcha units (0..250) for a thumb offset already clamped.
    double pieceX(double offset) const { return offset / travel() * (kReferenceWidth - kPieceWidth); }
    double pieceLeft(double x) const { return x * scale(); }
    double pieceTop(double pieceY) const { return pieceY * scale(); }
};
