#include "core/utils/conversion/to_upper_first.h"

QString toUpperFirst(const QString& text)
{
    if (text.isEmpty())
        return text;
    // A character outside the basic plane is two code units; keep them together.
    const qsizetype first = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(first).toUpper() + text.mid(first).toLower();
}
