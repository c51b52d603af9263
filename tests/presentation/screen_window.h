#pragma once
// A shown, active window in the theme's screen background holding one widget, as a screen or a
// popup stands in the client's window (replacing what `window` held before).

#include "core/config/theme/current_theme.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

template <typename W>
W* showOnBackground(std::unique_ptr<QWidget>& window, W* widget, QSize size, int margin = 24)
{
    window = std::make_unique<QWidget>();
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, CurrentTheme::data().scaffoldBackgroundColor);
    window->setPalette(palette);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(widget, 1);
    window->resize(size);
    window->show();
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QCoreApplication::processEvents();
    return widget;
}
