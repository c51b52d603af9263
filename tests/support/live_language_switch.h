#pragma once
// A page switched to Russian while it is shown says what a page made in Russian says: every text
// it paints (captions, hints, banners), in paint order.

#include "core/config/texts/current_language.h"
#include "painted_text.h"
#include "async_test.h"

#include <QCoreApplication>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

inline QStringList shownTexts(QWidget& root)
{
    QCoreApplication::processEvents();
    runLayoutRequests();
    QStringList out;
    for (const PaintedText& t : paintedTexts(root))
        out << t.text;
    return out;
}

struct LiveSwitchTexts {
    QStringList english;  // the page made in English
    QStringList switched; // the same page after a switch to Russian
    QStringList fresh;    // the page made anew in Russian
};

// `show` makes the page, shows it in its window and returns what to read (it may replace the
// page shown before).
inline LiveSwitchTexts textsAcrossALiveSwitch(const std::function<QWidget*()>& show)
{
    LiveSwitchTexts texts;
    CurrentLanguage::set(QLocale(QStringLiteral("en")));
    QWidget* live = show();
    texts.english = shownTexts(*live);
    CurrentLanguage::set(QLocale(QStringLiteral("ru")));
    texts.switched = shownTexts(*live);
    texts.fresh = shownTexts(*show());
    CurrentLanguage::set(QLocale(QStringLiteral("en")));
    return texts;
}

inline void expectALiveSwitchShowsWhatAFreshPageShows(const std::function<QWidget*()>& show)
{
    const LiveSwitchTexts texts = textsAcrossALiveSwitch(show);
    EXPECT_NE(texts.english, texts.fresh) << "the page says nothing in a language of its own";
    EXPECT_EQ(texts.switched, texts.fresh);
}
