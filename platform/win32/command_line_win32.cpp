/*
 * Quotes one argument in a single pass, holding back each run of backslashes until the next
 * character decides its count.
 */
#include "platform/win32/command_line_win32.h"

namespace win32 {

std::wstring quoteArgument(const std::wstring& argument)
{
    const bool quoted = argument.empty() || argument.find_first_of(L" \t&|<>^(),;=!\"") != std::wstring::npos;
    if (!quoted)
        return argument;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: doubled there, plain elsewhere.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

} // namespace win32
