#pragma once
// One built-in tip story with its pictures for both themes (SVG assets).

#include <QString>

struct StoryModel {
    QString id;
    QString imageDark;
    QString imageLight;
    QString previewDark;
    QString previewLight;
    bool isViewed = false;

    // The same story marked as viewed.
    StoryModel copyWith() const
    {
        StoryModel s = *this;
        s.isViewed = true;
        return s;
    }
    QString imageFor(bool darkTheme) const { return darkTheme ? imageDark : imageLight; }
    // The circle picture.
    QString previewFor(bool darkTheme) const { return darkTheme ? previewDark : previewLight; }
};
