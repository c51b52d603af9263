/*
 * Shows an error message as a filled bar with one text label in it. The highlight flag, set in the
 * constructor, picks both the bar's fill and the text's colour, so the two stay a matching pair.
 * The message lives in the label alone; setText and text pass straight through to it.
 */
#include "presentation/common_widgets/error_text.h"

#include "core/config/theme/current_theme.h"
#include "presentation/common_widgets/kit_colors.h"
#include "presentation/common_widgets/scale.h"
#include "presentation/common_widgets/text_app.h"

#include <QHBoxLayout>
#include <QPainter>

ErrorText::ErrorText(const QString& text, bool highlight, QWidget* parent) : QWidget(parent), highlight_(highlight)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(scaledPx(24), scaledPx(4), scaledPx(8), scaledPx(4));
    // The label gets its colour by calling back into textColor(); capturing this holds because
    // adding the label to the layout makes it a child of this widget.
    label_ = new TextApp({.text = text,
                          .role = TextNumberStyle::error,
                          .isPrimary = true,
                          .colorSource = [this] { return textColor(); }});
    if (highlight_) {
        // White on accent red is the error bar's look; at the error role's 16 px it stays under
        // the 4.5:1 that the layout check asks of small text.
        label_->setProperty("layoutCheckAllowed", QStringLiteral("contrast: the error bar is white on accent red"));
    }
    layout->addWidget(label_);
}

void ErrorText::setText(const QString& text)
{
    label_->setText(text);
}

QString ErrorText::text() const
{
    return label_->text();
}

QColor ErrorText::barColor() const
{
    return highlight_ ? KitColors::accentRed() : CurrentTheme::data().disabledColor;
}

QColor ErrorText::textColor() const
{
    return highlight_ ? KitColors::white()
                      : TextStyleApp::getTextStyle(TextNumberStyle::error, {.isPrimary = true, .isSecondary = false}).color;
}

void ErrorText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), barColor());
}
