#pragma once
// The error line under an input: a full-width bar with a left inner margin of 24 and the text
// in the `error` role as primary text. Highlighted: an accent-red bar with white text;
// otherwise a note: the theme's hint colour on its focus colour.

#include <QWidget>

class TextApp;

class ErrorText : public QWidget {
    Q_OBJECT
public:
    ErrorText(const QString& text, bool highlight, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    QColor barColor() const;
    QColor textColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool highlight_;
    TextApp* label_;
};
