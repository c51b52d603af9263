/*
 * Watches for the application becoming active and, on the sign-in page, moves a six-digit code
 * from the clipboard into the emitted state. The same paste can be called directly, and
 * updateText() replaces the offered digits without touching the clipboard.
 */
#include "presentation/bloc/clipboard/clipboard_cubit.h"

#include "core/config/routing/route_paths.h"
#include "foundation/core/app_error.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

ClipboardCubit::ClipboardCubit(Deps deps)
    : Cubit(ClipboardState::initial()),
      clipboard_(deps.clipboard ? deps.clipboard : QGuiApplication::clipboard()),
      currentLocation_(std::move(deps.currentLocation))
{
    // Tests the member, since the parameter has already been moved from.
    if (!currentLocation_)
        throw Exception(QStringLiteral("clipboard_cubit: no current location"));
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &ClipboardCubit::onApplicationStateChanged);
}

bool ClipboardCubit::isSignInCode(const QString& text)
{
    // Anchored at both ends of the text: a trailing line break is no part of a code.
    static const QRegularExpression code(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{6}")));
    return code.match(text).hasMatch();
}

void ClipboardCubit::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive)
        return;
    try {
        const std::optional<QString> location = currentLocation_();
        if (location && *location == RoutePaths::auth)
            pasteText();
    } catch (...) {
        // The clipboard is a convenience: whatever fails here leaves the sign-in page as it is.
    }
}

void ClipboardCubit::pasteText()
{
    // The QPointer turns null once the clipboard object is destroyed.
    if (!clipboard_)
        return;
    const QString text = clipboard_->text();
    if (text.isEmpty() || !isSignInCode(text))
        return;
    // One string per digit, so leading zeros survive: "048213" gives "0", "4", "8", "2", "1", "3".
    QStringList digits;
    for (const QChar c : text)
        digits << QString(c);
    // Emptied before the emit, so the next activation does not offer the same code again.
    clipboard_->setText(QString());
    emit(ClipboardState::loadedWith(std::move(digits)));
}

void ClipboardCubit::updateText(QStringList digits)
{
    emit(ClipboardState::loadedWith(std::move(digits)));
}
