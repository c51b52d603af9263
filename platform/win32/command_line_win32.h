#pragma once
// One argument of a Windows command line, written so that both the C runtime's parser (how an
// ordinary program splits its command line) and cmd.exe (which parses /c's text itself) read it
// back as exactly that text: it is quoted when it is empty or holds a blank, a tab or a
// character cmd treats specially outside quotes (& | < > ^ ( ) , ; = !), quotes inside are
// escaped with a backslash and the backslashes before a quote or the closing quote doubled.
// cmd still expands %...% inside quotes and cannot take a '"' in a path: callers refuse both.

#include <string>

namespace win32 {

std::wstring quoteArgument(const std::wstring& argument);

} // namespace win32
