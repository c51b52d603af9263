#pragma once
// What every fuzz target shares: the input as Qt bytes and text, an application object for the
// parts that need one (offscreen, so no display is needed), and the one kind of failure a parser
// may give for bad input. Any other exception, a crash, a sanitizer report or an input past the
// time or memory limit (fuzz_support.cpp) is a finding.
//
// A target defines fuzz::testOne(), which runs one input, and fuzz::initialize() when it needs
// something made once (an application object); fuzz_support.cpp holds libFuzzer's entry points.

#include "foundation/core/app_error.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

namespace fuzz {

void initialize();
int testOne(const uint8_t* data, size_t size);

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

inline QString text(const uint8_t* data, size_t size) { return QString::fromUtf8(bytes(data, size)); }

inline void startApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// Runs a parse step; the parser's own refusal (AppError) is an expected outcome.
template <typename F>
bool refusedOrDone(F&& step)
{
    try {
        step();
        return true;
    } catch (const AppError&) {
        return false;
    }
}

// A property that does not hold: a finding like a crash, named by `what`.
inline void require(bool holds, const char* what = "a property")
{
    if (holds)
        return;
    std::fprintf(stderr, "finding: %s does not hold\n", what);
    std::abort();
}

} // namespace fuzz
