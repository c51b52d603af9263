#include "presentation/bloc/keyboard/keyboard_cubit.h"

#include <QGuiApplication>
#include <QInputMethod>

#include <cmath>

KeyboardCubit::KeyboardCubit(LogHub& log) : Cubit(KeyboardState{}), log_(log)
{
    QInputMethod* input = QGuiApplication::inputMethod();
    connect(input, &QInputMethod::keyboardRectangleChanged, this,
            [this, input] { onMetricsChanged(input->keyboardRectangle(), qApp->devicePixelRatio()); });
}

void KeyboardCubit::onMetricsChanged(const QRectF& keyboard, qreal devicePixelRatio)
{
    const int height = int(std::floor(keyboard.height() * devicePixelRatio));
    emit(KeyboardState{height > 0, height});
}
