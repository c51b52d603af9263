#pragma once
// A box of a fixed width and/or height (scaled), optionally holding one child that fills it.
// An axis without a size follows the child (or is 0 without one).

#include <QWidget>

#include <optional>

class SizedBoxApp : public QWidget {
public:
    struct Params {
        std::optional<qreal> width;
        std::optional<qreal> height;
        QWidget* child = nullptr;
    };

    explicit SizedBoxApp(Params params, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }

private:
    QWidget* child_;
};
