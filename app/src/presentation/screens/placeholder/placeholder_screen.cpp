/*
 * Draws a route's name in the middle of the themed background, with a caption near the bottom. The
 * name is painted directly in paintEvent, while the caption is a child label updated by the
 * language and theme handlers.
 */
#include "presentation/screens/placeholder/placeholder_screen.h"

#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/text_style_app.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

PlaceholderScreen::PlaceholderScreen(QString routeName, std::function<QString()> caption, QWidget* parent)
    : QWidget(parent), routeName_(std::move(routeName)), captionText_(std::move(caption)), caption_(new QLabel(this))
{
    // Uses the member, because the parameter of the same value has already been moved from.
    setObjectName(QStringLiteral("placeholder:") + routeName_);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setObjectName(QStringLiteral("caption"));
    layout->addWidget(caption_);
    layout->addSpacing(80);
    // The caption is a function so that each language switch can fetch the text anew. Calling an
    // empty std::function throws, hence the test.
    onLanguageChanged(this, [this] { caption_->setText(captionText_ ? captionText_() : QString()); });
    onThemeChanged(this, [this] {
        const TextStyle style = TextStyleApp::getTextStyle(TextNumberStyle::title, {.isPrimary = false});
        caption_->setFont(style.font());
        // HexArgb keeps the colour's alpha, which the plain name() would drop.
        caption_->setStyleSheet(QStringLiteral("color: %1;").arg(style.color.name(QColor::HexArgb)));
    });
}

QString PlaceholderScreen::caption() const { return caption_->text(); }

void PlaceholderScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const ThemeData& theme = CurrentTheme::data();
    p.fillRect(rect(), theme.scaffoldBackgroundColor);
    const TextStyle style = TextStyleApp::getTextStyle(TextNumberStyle::h1, {.isPrimary = false, .isSecondary = false});
    p.setFont(style.font());
    p.setPen(style.color);
    p.drawText(rect(), Qt::AlignCenter, routeName_);
}
