/*
 * Turns a text role, a theme and the style flags into a TextStyle, and a TextStyle into a QFont.
 * getTextStyle() takes size, weight and family from a fixed table and the colour from the theme.
 * The style keeps the role's family name; font() translates it to the registered one when a font
 * is needed.
 */
#include "core/config/theme/text_style_app.h"

#include "core/config/theme/app_fonts.h"
#include "core/config/theme/current_theme.h"

namespace {
struct RoleFont {
    // Refers to one of the static names in AppFonts, which outlive the table entry; getTextStyle()
    // copies it into the style.
    const QString& family;
    int weight;
    qreal size;
};

RoleFont roleFont(TextNumberStyle role)
{
    const QString& alumni = AppFonts::alumniSans;
    const QString& kelly = AppFonts::kellySlab;
    switch (role) {
    case TextNumberStyle::logo: return {kelly, 400, 18};
    case TextNumberStyle::hPlus: return {kelly, 400, 64};
    case TextNumberStyle::h1tv: return {alumni, 600, 64};
    case TextNumberStyle::h1: return {kelly, 400, 44};
    case TextNumberStyle::h2: return {alumni, 600, 44};
    case TextNumberStyle::h3: return {alumni, 600, 24};
    case TextNumberStyle::h4: return {kelly, 400, 32};
    case TextNumberStyle::title: return {alumni, 600, 24};
    case TextNumberStyle::subtitle: return {alumni, 400, 12};
    case TextNumberStyle::body: return {alumni, 400, 20};
    case TextNumberStyle::bodyBold: return {alumni, 700, 20};
    case TextNumberStyle::discount: return {kelly, 400, 20};
    case TextNumberStyle::button: return {alumni, 600, 32};
    case TextNumberStyle::buttonS: return {alumni, 600, 20};
    case TextNumberStyle::error: return {alumni, 400, 16};
    }
    // Reached for a value outside the enum; it gets the same font as body.
    return {alumni, 400, 20};
}
} // namespace

QString toString(TextNumberStyle role)
{
    // Indexed by the enum's value, so the names must stay in the order of TextNumberStyle, and a
    // new role needs its name at the same position.
    static const char* const names[] = {"logo", "hPlus", "h1tv", "h1", "h2", "h3", "h4", "title",
                                        "subtitle", "body", "bodyBold", "discount", "button", "buttonS", "error"};
    return QStringLiteral("TextNumberStyle.") + QLatin1String(names[static_cast<int>(role)]);
}

QFont TextStyle::font() const
{
    // The families must be registered before a QFont asks for them, or Qt would substitute another
    // font. After the first call this costs next to nothing.
    AppFonts::load();
    QFont f(AppFonts::qtFamily(fontFamily));
    // setPixelSize() takes whole pixels, so a size of 18.5 would become 19.
    f.setPixelSize(qRound(fontSize));
    f.setWeight(QFont::Weight(fontWeight));
    f.setUnderline(underline);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

TextStyle TextStyleApp::getTextStyle(TextNumberStyle role, TextStyleFlags flags)
{
    return getTextStyle(CurrentTheme::info(), role, flags);
}

TextStyle TextStyleApp::getTextStyle(const ThemeInfo& theme, TextNumberStyle role, TextStyleFlags flags)
{
    const bool isDark = theme.name == QLatin1String("dark");
    // In the dark theme isSecondary wins over isPrimary. As both are on by default, a dark style
    // without flags gets the grey 0xFFC3C2BD, and {.isSecondary = false} gets primaryColor. The
    // light theme ignores isSecondary: isPrimary alone picks between primaryColor and hintColor.
    const QColor color = flags.isSecondary && isDark
                             ? QColor::fromRgba(0xFFC3C2BD)
                             : (flags.isPrimary ? theme.data->primaryColor : theme.data->hintColor);
    const RoleFont rf = roleFont(role);
    TextStyle style;
    style.color = color;
    style.fontSize = rf.size;
    style.fontWeight = rf.weight;
    style.fontFamily = rf.family;
    style.height = 1.0;
    style.underline = flags.isUnderline;
    style.decorationColor = color;
    return style;
}
