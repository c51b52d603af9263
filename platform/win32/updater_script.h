#pragma once
// The updater script app_updater.bat (UTF-8, CRLF), which the client writes beside the downloaded
// installer and starts with `cmd /c start "" <script>`. It names no path: the installer, the
// program folder and the host program reach it as the environment variables
// ZANTO_UPDATE_INSTALLER, ZANTO_UPDATE_DIR and ZANTO_UPDATE_HOST. PowerShell reads the first two
// from its environment ($env:...), so they stay values; the one path cmd expands
// (%ZANTO_UPDATE_HOST%) stands inside quotes it cannot leave, as the client never hands over a
// path that holds '"' or '%'. Portable text: the client builds it everywhere, the Windows check
// runs it under Wine's cmd.

inline constexpr char kUpdaterScript[] =
    "@echo off\r\n"
    "chcp 65001 >nul\r\n"
    "powershell -NoProfile -WindowStyle Hidden -ExecutionPolicy Bypass -Command \"Start-Process -FilePath "
    "$env:ZANTO_UPDATE_INSTALLER -ArgumentList '/VERYSILENT',('/DIR=\\\"' + $env:ZANTO_UPDATE_DIR + '\\\"') "
    "-Wait -PassThru -Verb RunAs | ForEach-Object { exit $_.ExitCode }\"\r\n"
    "set EXIT_CODE=%ERRORLEVEL%\r\n"
    "if %EXIT_CODE% NEQ 0 (\r\n"
    "    powershell -Command \"Add-Type -AssemblyName PresentationFramework; "
    "[System.Windows.MessageBox]::Show('Failed to install ZantoVPN update. Error code: %EXIT_CODE%', "
    "'Update failed', 'OK', 'Error')\"\r\n"
    "    exit\r\n"
    ")\r\n"
    "start \"\" \"%ZANTO_UPDATE_HOST%\"\r\n"
    "exit\r\n";
