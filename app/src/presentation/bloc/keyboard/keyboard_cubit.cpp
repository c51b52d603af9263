/*
 * Turns the input method's keyboard rectangle into a visibility flag and a pixel height, emitted
 * at each rectangle change.
 */
#include "presentation/bloc/keyboard/keyboard_cubit.h"

#include <QGuiApplication>
#include <QInputMethod>

#include <cmath>

KeyboardCubit::KeyboardCubit(LogHub& log) : Cubit(KeyboardState{}), log_(log)
{
    QInputMethod* input = QGuiApplication::inputMethod();
    // A closed holder stops following it (the input method outlives every holder).
    connect(input, &QInputMethod::keyboardRectangleChanged, this, [this, input] {
        if (!isClosed())
            onMetricsChanged(input->keyboardRectangle(), qApp->devicePixelRatio());
    });
}

void KeyboardCubit::onMetricsChanged(const QRectF& keyboard, qreal devicePixelRatio)
{
    // Rounds down after scaling: 300.5 logical pixels at ratio 1.5 give 450.75, so 450.
    const int height = int(std::floor(keyboard.height() * devicePixelRatio));
    emit(KeyboardState{height > 0, height});
}
