#pragma once
// Shared set-up of the kit's widget tests: a shown, active window on the offscreen platform,
// a clean focus registry and the default theme and timings.

#include "core/config/focus/focus_service.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/theme_app.h"
#include "foundation/core/timings.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

class KitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FocusService::reset();
        CurrentTheme::set(ThemeApp::items().at(0));
    }
    void TearDown() override
    {
        window_.reset();
        FocusService::reset();
        CurrentTheme::set(ThemeApp::items().at(0));
        Timings::reset();
    }

    // A window holding `widgets` in a column, shown and active.
    QWidget* show(std::initializer_list<QWidget*> widgets, QSize size = {400, 300})
    {
        return show(std::vector<QWidget*>(widgets), size);
    }
    QWidget* show(const std::vector<QWidget*>& widgets, QSize size = {400, 300})
    {
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        for (QWidget* w : widgets)
            layout->addWidget(w);
        layout->addStretch();
        window_->resize(size);
        // The window keeps the focus itself, so activation does not hand it to the first field.
        window_->setFocus();
        window_->show();
        QApplication::setActiveWindow(window_.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        QCoreApplication::processEvents(); // focus registration runs one turn after the show
        return window_.get();
    }

    QWidget* window() const { return window_.get(); }

    static void useTheme(int index) { CurrentTheme::set(ThemeApp::items().at(index)); }

private:
    std::unique_ptr<QWidget> window_;
};
