#pragma once
// Preparing the host process on Windows, before the application object exists (Qt-free).

#include <string>
#include <vector>

namespace win32 {

// Libraries are looked up only in System32 and the program's own folder (never the working
// folder or PATH); called first, before anything loads a library by name.
void restrictLibrarySearchPath();

// Attaches to the console of the process that started this one, or, when there is none and a
// debugger is attached, allocates a console of its own; either way stdout and stderr are reopened
// on it, so console output appears. Nothing happens when neither works.
void attachParentConsole();

// The thread's COM single-threaded apartment for the life of the object (Qt's OLE set-up later
// joins it).
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialized_ = false;
};

// UTF-8 of a UTF-16 text; an empty text for an empty one or one that cannot be converted.
std::string utf8FromWide(const std::wstring& text);

// The arguments of a command line as the system's parser splits it, in UTF-8, without the first
// one (the program path). Empty when the line cannot be split.
std::vector<std::string> argumentsFromCommandLine(const wchar_t* commandLine);
// The same for this process's own command line (not the C run time's argv, which is in the ANSI
// code page).
std::vector<std::string> commandLineArgumentsUtf8();

} // namespace win32
