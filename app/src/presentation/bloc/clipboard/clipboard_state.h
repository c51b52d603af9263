#pragma once
// What the clipboard holder offers the sign-in code boxes: nothing yet (ClipboardInitial), or
// the digits of a code taken from the clipboard, one per entry (ClipboardLoaded). The code field
// passes an empty list once a code has been submitted.

#include <QStringList>

struct ClipboardState {
    bool loaded = false; // false: ClipboardInitial
    QStringList digits;

    // Every emit is a fresh offer: the same code pasted twice fills the boxes twice.
    static constexpr bool kValueEquality = false;

    static ClipboardState initial() { return {}; }
    static ClipboardState loadedWith(QStringList digits) { return {true, std::move(digits)}; }
};
