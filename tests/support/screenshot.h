#pragma once
// Saves a picture of a widget for a person to look at: <build>/screenshots/<name>.png, and runs
// the layout check (layout_check.h) over it: every problem it finds fails the calling test, and so
// do layouts that keep asking to be laid out again (they would keep the event loop busy).
// Returns the file's path (empty when it could not be written).
//
// A popup kind is as wide in English as in Russian: a picture whose name holds the language as
// one of its parts ("_en" or "_ru") records the width of each dialog it shows, by the picture's
// name without that part and the dialog content's objectName, and one that shows the same dialog
// in the other language fails when its width differs.

#include "async_test.h"
#include "layout_check.h"
#include "foundation/router/navigator_view.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QPixmap>
#include <QRegularExpression>
#include <QWidget>
#include <gtest/gtest.h>

// Takes the focus off the focused control when no key press put it there: Qt hands the first
// control the focus as a window is activated, and the next one when the focused control hides.
// A user who has pressed no key (who chose with the mouse) sees no focus ring.
inline void dropFocusNoKeyGave()
{
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
}

inline void expectPopupWidthsOfTheOtherLanguage(QWidget& widget, const QString& name)
{
    static const QRegularExpression language(QStringLiteral("_(en|ru)(?=_|$)"));
    const QRegularExpressionMatch match = language.match(name);
    if (!match.hasMatch())
        return;
    struct Seen {
        QString language;
        QString picture;
        int width;
    };
    static QHash<QString, Seen> widths;
    const QString picture = QString(name).remove(match.capturedStart(), match.capturedLength());
    for (PopupOverlay* overlay : widget.findChildren<PopupOverlay*>()) {
        const QWidget* content = overlay->content();
        if (!overlay->isVisibleTo(&widget) || !content || content->objectName().isEmpty())
            continue;
        const QString key = picture + QLatin1Char('/') + content->objectName();
        const Seen now{match.captured(1), name, overlay->frame()->width()};
        const auto other = widths.constFind(key);
        if (other != widths.constEnd() && other->language != now.language)
            EXPECT_EQ(now.width, other->width) << content->objectName().toStdString() << " in " << name.toStdString() << " and in "
                                               << other->picture.toStdString() << ": one width per popup kind";
        widths.insert(key, now);
    }
}

inline QString saveScreenshot(QWidget& widget, const QString& name)
{
    // What the pass delivers (an answer, a timer's call) may change a page and ask for layouts:
    // they run before the picture, which would otherwise show a column laid out anew inside a
    // parent that has not grown yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(runLayoutRequests()) << name.toStdString() << ": its layouts keep asking to be laid out again";
    expectPopupWidthsOfTheOtherLanguage(widget, name);
    const QPixmap picture = widget.grab();
    const QList<LayoutProblem> problems = layoutProblems(widget, picture.toImage());
    if (!problems.isEmpty()) {
        QString list;
        for (const LayoutProblem& p : problems)
            list += QStringLiteral("\n  ") + p.toString();
        ADD_FAILURE() << "layout check of " << name.toStdString() << ":" << list.toStdString();
    }
    QDir dir(QStringLiteral(ZANTO_TEST_BIN_DIR));
    dir.cdUp();
    if (!dir.mkpath(QStringLiteral("screenshots")) || !dir.cd(QStringLiteral("screenshots")))
        return {};
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    return picture.save(path) ? path : QString();
}
