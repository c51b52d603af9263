/*
 * Frames the shell's branches with a header of four tabs above the current branch's view. A click
 * only asks the shell to switch; the shell's changed signal then calls render, which restyles the
 * tabs from the shell's current index. The selection is thus held by the shell and not copied
 * here. Language and theme switches go through the same render.
 */
#include "presentation/screens/placeholder/placeholder_shell_frame.h"

#include "core/config/localizations/current_language.h"
#include "core/config/routing/route_paths.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/text_style_app.h"
#include "foundation/router/navigation_shell.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

PlaceholderShellFrame::PlaceholderShellFrame(NavigationShell& shell, QWidget* parent) : QWidget(parent), shell_(shell)
{
    setObjectName(QStringLiteral("shell_frame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("shell_header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(24, 8, 24, 8);
    // The loop index is at once the tab's position, the shell's branch number and the index into
    // the titles in render, so the three orders must agree.
    for (int i = 0; i < 4; ++i) {
        auto* tab = new QPushButton(header);
        tab->setObjectName(QStringLiteral("tab_%1").arg(i));
        tab->setFlat(true);
        tab->setCursor(Qt::PointingHandCursor);
        // The index i is captured by value, while the current index is read at the click; the
        // second argument is true when the tab clicked is already the current one.
        connect(tab, &QPushButton::clicked, this, [this, i] { shell_.goBranch(i, i == shell_.currentIndex()); });
        row->addWidget(tab);
        tabs_ << tab;
    }
    row->addStretch();
    layout->addWidget(header);
    layout->addWidget(shell_.branchView(), 1);
    connect(&shell_, &NavigationShell::changed, this, &PlaceholderShellFrame::render);
    onLanguageChanged(this, [this] { render(); });
    onThemeChanged(this, [this] { render(); });
}

void PlaceholderShellFrame::render()
{
    const AppLocalizations& t = AppLocalizations::of();
    // One title for each tab, in branch order; a fifth tab would need a fifth title, or the loop
    // below would read past the array.
    const QString titles[] = {t.home(), t.exceptions(), t.settings(), t.subscription()};
    const TextStyle style = TextStyleApp::getTextStyle(TextNumberStyle::title, {.isPrimary = false, .isSecondary = false});
    for (int i = 0; i < tabs_.size(); ++i) {
        QPushButton* tab = tabs_[i];
        tab->setText(titles[i] + QLatin1Char(' '));
        tab->setFont(style.font());
        const bool selected = i == shell_.currentIndex();
        const QColor fg = selected ? CurrentTheme::data().hintColor : style.color;
        // The unselected background is written with its alpha, as #00000000, so the header's
        // colour shows through.
        const QColor bg = selected ? CurrentTheme::data().primaryColorLight : QColor(Qt::transparent);
        tab->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 4px; padding: 4px 12px; }")
                               .arg(fg.name(QColor::HexArgb), bg.name(QColor::HexArgb)));
    }
    // The tabs do not react during sign-in.
    findChild<QWidget*>(QStringLiteral("shell_header"))->setAttribute(Qt::WA_TransparentForMouseEvents, shell_.currentLocation() == RoutePaths::auth);
    update();
}

void PlaceholderShellFrame::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), CurrentTheme::data().primaryColor);
}
