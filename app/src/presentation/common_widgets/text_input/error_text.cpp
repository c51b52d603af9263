#include "presentation/common_widgets/text_input/error_text.h"

#include "core/config/theme/current_theme.h"
#include "presentation/common_widgets/style/kit_colors.h"
#include "presentation/common_widgets/style/scale.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QHBoxLayout>
#include <QPainter>

ErrorText::ErrorText(const QString& text, bool highlight, QWidget* parent) : QWidget(parent), highlight_(highlight)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(scaledPx(24), scaledPx(4), scaledPx(8), scaledPx(4));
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

// A theme's disabled colour is its foreground, which would make a note under a field a glaring
// bar (white on the dark page, black on the light one): the note stands on the theme's focus
// colour in its hint colour.
QColor ErrorText::barColor() const
{
    if (highlight_)
        return KitColors::accentRed();
    return CurrentTheme::data().focusColor;
}

QColor ErrorText::textColor() const
{
    if (highlight_)
        return KitColors::white();
    return CurrentTheme::data().hintColor;
}

void ErrorText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), barColor());
}
