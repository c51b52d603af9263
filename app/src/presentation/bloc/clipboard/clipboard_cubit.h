#pragma once
// ClipboardCubit: picks a six-digit sign-in code out of the clipboard.
//
// From its creation on, every return of the application to the foreground (Qt::ApplicationActive)
// while the page shown is exactly "/auth" runs pasteText(); any failure there is ignored.
// pasteText() takes a clipboard text of exactly six ASCII digits, empties the clipboard and
// emits ClipboardLoaded with the six digits; any other text stays in the clipboard untouched and
// nothing is emitted. updateText(list) emits ClipboardLoaded with the list.

#include "presentation/bloc/clipboard/clipboard_state.h"

#include "foundation/state/cubit.h"

#include <QPointer>

#include <functional>
#include <optional>

class QClipboard;

class ClipboardCubit : public Cubit<ClipboardState> {
    Q_OBJECT
public:
    struct Deps {
        // The system clipboard when null.
        QClipboard* clipboard = nullptr;
        // The location of the page shown; none while there is no navigator. Required.
        std::function<std::optional<QString>()> currentLocation;
    };

    // Throws Exception without currentLocation.
    explicit ClipboardCubit(Deps deps);

    void pasteText();
    void updateText(QStringList digits);

    // The life-cycle observer: the application's state changed to `state`.
    void onApplicationStateChanged(Qt::ApplicationState state);

    // Whether text is a sign-in code: exactly six ASCII digits.
    static bool isSignInCode(const QString& text);

private:
    QPointer<QClipboard> clipboard_;
    std::function<std::optional<QString>()> currentLocation_;
};
