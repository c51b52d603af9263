#pragma once
// The frame around the contents of popups and notification panes: two thin outlines in the
// hint colour, the outer one solid and the inner one faint, around exactly one child. It adds
// no behaviour.

#include <QPointer>
#include <QWidget>

class ContainerDouble : public QWidget {
public:
    explicit ContainerDouble(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> child_;
};
