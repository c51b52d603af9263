#pragma once
// One condition row of a product card: a title, a short value and the path of an SVG icon
// asset. The product cards build these themselves.

#include <QString>

struct ProductConditionModel {
    QString title;
    QString value;
    QString icon;
};
