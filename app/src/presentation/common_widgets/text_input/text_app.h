#pragma once
// Every text of the client: a role of the text-style table in the current theme's colour,
// read at paint time.
//
// Plain text wraps at word boundaries unless the overflow is ellipsis (one line, elided at the
// end) or fade (one line, cut). With `html` the text is rendered as HTML with two rules: every
// element has no margins or paddings and the style's colour, line height, weight, family, size
// (in pixels; 16 when the style has none) and the alignment; every paragraph has 8 px above and
// below. HTML loads no outside resources, and a link does nothing unless onLinkTap is given.

#include "core/config/theme/text_style_app.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class LocalTextDocument;
class QTextDocument;

enum class TextOverflow { clip, ellipsis, fade, visible };

class TextApp : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString text;
        TextNumberStyle role = TextNumberStyle::body;
        Qt::Alignment alignment = Qt::AlignLeft;
        bool isPrimary = false;
        bool isSecondary = false;
        std::optional<QColor> color;
        // Read at every paint and winning over `color`: for owners whose colour follows their
        // own state (a focused button).
        std::function<QColor()> colorSource;
        std::optional<qreal> lineHeight; // a multiple of the font size
        qreal scale = 1.0; // a factor on the role's font size
        bool underline = false;
        std::optional<TextOverflow> overflow;
        bool html = false;
        std::function<void(const QString& href)> onLinkTap;
    };

    explicit TextApp(Params params, QWidget* parent = nullptr);
    TextApp(const QString& text, TextNumberStyle role, QWidget* parent = nullptr);
    ~TextApp() override;

    const QString& text() const { return params_.text; }
    void setText(const QString& text);
    void setColorSource(std::function<QColor()> source);
    void setOverflow(std::optional<TextOverflow> overflow);

    // The style the text is drawn with in the current theme, overrides applied.
    TextStyle resolvedStyle() const;
    // The HTML document as painted in the current theme (null for plain text).
    const QTextDocument* document() const;
    // The HTML default style sheet for a style and alignment.
    static QString htmlStyleSheet(const TextStyle& style, Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return !singleLine(); }
    int heightForWidth(int width) const override;
    void resizeEvent(QResizeEvent* event) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool singleLine() const;
    qreal linePitch(const QFont& font, const TextStyle& style) const;
    QSizeF plainSize(qreal width) const;
    void paintPlain(QPainter& painter, const TextStyle& style);
    LocalTextDocument& htmlDocument(qreal width) const;
    QString anchorAt(const QPoint& pos) const;

    Params params_;
    mutable std::unique_ptr<LocalTextDocument> doc_;
    mutable QString docSheet_;
    QString pressedAnchor_;
    int wrappedHeight_ = 0; // the wrapped lines' height at the width last laid out
};
