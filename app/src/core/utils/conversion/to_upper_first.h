#pragma once
// "пРИВЕТ" -> "Привет": the first character upper-cased, the rest lower-cased; "" stays "".

#include <QString>

QString toUpperFirst(const QString& text);
