#pragma once
// One first-run slide: its text and its picture for both themes (SVG assets).

#include <QString>

struct OnboardingSlideModel {
    QString text;
    QString imageDark;
    QString imageLight;
};
