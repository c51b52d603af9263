#pragma once
// Stands for a screen that is not part of the client yet: the theme's background with the
// route's name, and an optional caption in the current language.

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

class PlaceholderScreen : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderScreen(QString routeName, std::function<QString()> caption = {}, QWidget* parent = nullptr);

    QString caption() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString routeName_;
    std::function<QString()> captionText_;
    QLabel* caption_;
};
