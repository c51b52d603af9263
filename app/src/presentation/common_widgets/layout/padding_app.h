/*
 * Holds four side margins that the static factories scale once on the way in, so the accessors
 * return values that are already scaled.
 */
#pragma once
// Inner margins (left, top, right, bottom), scaled:
//   PaddingApp::only({.left = 24})           unnamed sides are 0
//   PaddingApp::symmetric({.vertical = 8})   horizontal for left and right, vertical for top and bottom

#include "presentation/common_widgets/style/scale.h"

#include <QMargins>
#include <QMarginsF>

// Built directly as an aggregate, it keeps its numbers as given, without scaling.
struct PaddingApp {
    qreal left = 0;
    qreal top = 0;
    qreal right = 0;
    qreal bottom = 0;

    struct Sides {
        qreal left = 0;
        qreal top = 0;
        qreal right = 0;
        qreal bottom = 0;
    };
    struct Axes {
        qreal horizontal = 0;
        qreal vertical = 0;
    };

    static PaddingApp only(Sides s) { return {scaled(s.left), scaled(s.top), scaled(s.right), scaled(s.bottom)}; }
    static PaddingApp symmetric(Axes a)
    {
        return {scaled(a.horizontal), scaled(a.vertical), scaled(a.horizontal), scaled(a.vertical)};
    }
    // only() does the scaling; calling scaled() here as well would apply the factor twice.
    static PaddingApp all(qreal v) { return only({v, v, v, v}); }

    QMarginsF marginsF() const { return {left, top, right, bottom}; }
    // Rounds each side to a whole number: 7.6 becomes 8 here, while marginsF() and the sums keep
    // the fraction.
    QMargins margins() const { return marginsF().toMargins(); }
    qreal horizontal() const { return left + right; }
    qreal vertical() const { return top + bottom; }

    friend bool operator==(const PaddingApp&, const PaddingApp&) = default;
};
