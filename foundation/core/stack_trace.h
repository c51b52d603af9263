#pragma once
// The call stack of the current thread as text, one frame a line: "#0 function+0x1f (module)", or
// "#0 ?? (module+0x4a2f)" for a frame without an exported symbol (addr2line -e module 0x4a2f).
// C++ exceptions carry no stack of their own, so error reports take the stack at the point where
// the failure is caught or reported. Empty where the platform cannot walk the stack.

#include <QString>

// skipFrames leaves out the innermost frames (this function is never included).
QString currentStackTrace(int skipFrames = 0, int maxFrames = 48);

#include <exception>
#include <typeindex>

// The dynamic type of an exception, demangled ("DioErrorModel", "std::runtime_error").
QString exceptionTypeName(const std::exception_ptr& error);

// A type's name as written in the source ("LogHub", "(anonymous namespace)::Holder<9>").
QString typeName(std::type_index type);
