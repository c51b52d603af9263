#pragma once
// Stands for the desktop frame around the shell's branches until the root screen is part of the
// client: a row of the four tabs above the current branch's page. Pressing a tab shows its
// branch; pressing the selected one sends it back to its first page.

#include <QWidget>

class NavigationShell;
class QPushButton;

class PlaceholderShellFrame : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderShellFrame(NavigationShell& shell, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    NavigationShell& shell_;
    QList<QPushButton*> tabs_;
};
