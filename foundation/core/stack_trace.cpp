/*
 * Turns raw stack addresses and runtime type information into readable text. The stack walk and
 * the type names share demangle(), and each has a plainer result for platforms without the needed
 * headers.
 */
#include "foundation/core/stack_trace.h"

#include <cstdlib>
#include <memory>

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define ZANTO_HAS_EXECINFO 1
#endif

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
// describeFrame() needs demangle(), so without this header the stack walk is switched off below as
// well.
#define ZANTO_HAS_CXXABI 1
#endif

#if defined(ZANTO_HAS_EXECINFO) && !defined(ZANTO_HAS_CXXABI)
#undef ZANTO_HAS_EXECINFO
#endif

namespace {
#ifdef ZANTO_HAS_CXXABI
QString demangle(const char* name)
{
    int status = 0;
    // The returned buffer comes from malloc, hence free as deleter. Names that are not mangled,
    // such as "main", give a nonzero status and are returned unchanged.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? QString::fromLocal8Bit(out.get()) : QString::fromLocal8Bit(name);
}
#endif

#ifdef ZANTO_HAS_EXECINFO
// backtrace_symbols() gives "module(mangled+0x1f) [0xaddr]", or "module(+0x4a2f) [0xaddr]" when the
// frame has no exported symbol; show the demangled name first.
QString describeFrame(const char* symbol)
{
    const QString raw = QString::fromLocal8Bit(symbol);
    const int open = raw.indexOf(QLatin1Char('('));
    const int plus = raw.indexOf(QLatin1Char('+'), open + 1);
    const int close = raw.indexOf(QLatin1Char(')'), open + 1);
    if (open < 0 || close < 0)
        return raw;
    const QString module = raw.left(open);
    if (plus < 0 || plus > close)
        return QStringLiteral("?? (%1)").arg(module);
    if (plus == open + 1) // no symbol: the offset in the module, for addr2line
        return QStringLiteral("?? (%1%2)").arg(module, raw.mid(plus, close - plus));
    // For "app(_Z3runv+0x1f) [0x55]" the positions are 3, 11 and 16, which gives "run()+0x1f
    // (app)".
    const QByteArray mangled = raw.mid(open + 1, plus - open - 1).toLocal8Bit();
    const QString offset = raw.mid(plus, close - plus);
    return QStringLiteral("%1%2 (%3)").arg(demangle(mangled.constData()), offset, module);
}
#endif
} // namespace

QString currentStackTrace(int skipFrames, int maxFrames)
{
#ifdef ZANTO_HAS_EXECINFO
    // One extra frame for this function: skipping 2 with a maximum of 48 requests 51 and prints
    // indexes 3 to 50 as #0 to #47.
    const int wanted = maxFrames + skipFrames + 1;
    std::unique_ptr<void*[]> frames(new void*[size_t(wanted)]);
    const int count = backtrace(frames.get(), wanted);
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames.get(), count), std::free);
    if (!symbols)
        return {};
    QString text;
    int shown = 0;
    for (int i = 1 + skipFrames; i < count; ++i) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QStringLiteral("#%1 ").arg(shown++) + describeFrame(symbols.get()[i]);
    }
    return text;
#else
    Q_UNUSED(skipFrames);
    Q_UNUSED(maxFrames);
    return {};
#endif
}

QString exceptionTypeName(const std::exception_ptr& error)
{
    if (!error)
        return {};
#ifdef ZANTO_HAS_CXXABI
    // The ABI call only sees an exception being handled, so the stored one is rethrown and caught
    // here.
    try {
        std::rethrow_exception(error);
    } catch (...) {
        if (const std::type_info* type = abi::__cxa_current_exception_type())
            return demangle(type->name());
    }
#endif
    return QStringLiteral("Exception");
}

QString typeName(std::type_index type)
{
#ifdef ZANTO_HAS_CXXABI
    return demangle(type.name());
#else
    return QString::fromLatin1(type.name());
#endif
}
