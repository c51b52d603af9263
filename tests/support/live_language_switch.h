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

// `show` makes the page, shows it in its window and returns what to read (it may replace the
// page shown before).
inline void expectALiveSwitchShowsWhatAFreshPageShows(const std::function<QWidget*()>& show)
{
    CurrentLanguage::set(QLocale(QStringLiteral("en")));
    QWidget* live = show();
    const QStringList english = shownTexts(*live);
    CurrentLanguage::set(QLocale(QStringLiteral("ru")));
    const QStringList switched = shownTexts(*live);
    const QStringList fresh = shownTexts(*show());
    EXPECT_NE(english, fresh) << "the page says nothing in a language of its own";
    EXPECT_EQ(switched, fresh);
    CurrentLanguage::set(QLocale(QStringLiteral("en")));
}
