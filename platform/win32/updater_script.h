#pragma once
// The updater script app_updater.bat (UTF-8, CRLF), which the client writes beside the downloaded
// installer and starts with cmd and the arguments of updaterHandOverArguments. It names no path:
// the installer, the program folder, the host program and the system folder reach it as the
// environment variables ZANTO_UPDATE_INSTALLER, ZANTO_UPDATE_DIR, ZANTO_UPDATE_HOST and
// ZANTO_UPDATE_SYSTEM (System32, from which chcp and PowerShell are run by their full paths, never looked up by name in the
// working folder or along PATH). PowerShell reads the first two from its environment ($env:...),
// so they stay values, and starts without any profile script (-NoProfile); the paths cmd expands
// (%ZANTO_UPDATE_HOST%, %ZANTO_UPDATE_SYSTEM%) stand inside quotes they cannot leave, as the
// client never hands over a path that holds '"' or '%'. Portable text: the client builds it
// everywhere, the Windows check runs it under Wine's cmd.
//
// Nothing the hand-over starts reads the user's own settings of the two variables that decide
// what runs: cmd starts a batch file with the command processor ComSpec names, and
// PowerShell loads modules by itself from the folders PSModulePath lists (-NoProfile does not stop
// that). The client sets both for cmd, so every process of the hand-over inherits them: each
// variable of kUpdaterSystemVariables is the system folder followed by its path.

#include <string>
#include <vector>

// The arguments of the hand-over's cmd (the system folder's):
//   cmd /d /c start "" /d <update folder> <system folder>\cmd.exe /d /c .\<script name>
// Both command processors, the first and the one start runs the script in, get /d, so neither
// runs the AutoRun command of the user's own registry (HKCU\Software\Microsoft\Command Processor)
// elevated. The second starts in the update folder (start's /d), so the script is named to it
// relatively: no path stands in the text that a cmd reads after its /c, which strips quotes
// around a path that holds & ( ) or ^.
inline std::vector<std::wstring> updaterHandOverArguments(const std::wstring& updateFolder, const std::wstring& systemFolder,
                                                          const std::wstring& scriptName)
{
    return {L"/d", L"/c", L"start", L"", L"/d", updateFolder, systemFolder + L"\\cmd.exe", L"/d", L"/c", L".\\" + scriptName};
}

struct UpdaterSystemVariable {
    const char* name;
    const char* inSystemFolder;
};
inline constexpr UpdaterSystemVariable kUpdaterSystemVariables[] = {
    {"ComSpec", "\\cmd.exe"},
    {"PSModulePath", "\\WindowsPowerShell\\v1.0\\Modules"},
};

inline constexpr char kUpdaterScript[] =
    "@echo off\r\n"
    "\"%ZANTO_UPDATE_SYSTEM%\\chcp.com\" 65001 >nul\r\n"
    "\"%ZANTO_UPDATE_SYSTEM%\\WindowsPowerShell\\v1.0\\powershell.exe\" -NoProfile -WindowStyle Hidden -ExecutionPolicy Bypass "
    "-Command \"Start-Process -FilePath $env:ZANTO_UPDATE_INSTALLER -ArgumentList '/VERYSILENT',('/DIR=\\\"' + "
    "$env:ZANTO_UPDATE_DIR + '\\\"') -Wait -PassThru -Verb RunAs | ForEach-Object { exit $_.ExitCode }\"\r\n"
    "set EXIT_CODE=%ERRORLEVEL%\r\n"
    "if %EXIT_CODE% NEQ 0 (\r\n"
    "    \"%ZANTO_UPDATE_SYSTEM%\\WindowsPowerShell\\v1.0\\powershell.exe\" -NoProfile -Command \"Add-Type -AssemblyName "
    "PresentationFramework; [System.Windows.MessageBox]::Show('Failed to install ZantoVPN update. Error code: %EXIT_CODE%', "
    "'Update failed', 'OK', 'Error')\"\r\n"
    "    exit\r\n"
    ")\r\n"
    "start \"\" \"%ZANTO_UPDATE_HOST%\"\r\n"
    "exit\r\n";
