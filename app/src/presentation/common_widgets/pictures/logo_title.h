#pragma once
// The product's word mark: "ZANTO" in the h1 role and, 2 apart, "VPN" in the logo role turned a
// quarter turn counter-clockwise (reading upwards); one centred row.

#include <QWidget>

class LogoTitle : public QWidget {
public:
    explicit LogoTitle(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
