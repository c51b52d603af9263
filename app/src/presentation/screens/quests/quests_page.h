#pragma once
// What the quests pages share: QuestsPage, one scrolling column (no horizontal scrolling) on the
// theme's scaffold background; QuestsBorderedBox, a box with the quests cards' 1-px border in the
// hint colour at a quarter strength, corner radius 8.

#include <QMargins>
#include <QWidget>

class QVBoxLayout;

class QuestsPage : public QWidget {
protected:
    QuestsPage(QMargins margins, int spacing, QWidget* parent);
    QVBoxLayout* column() const { return column_; }
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* column_;
};

class QuestsBorderedBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};
