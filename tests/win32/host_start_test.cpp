// The host's start on Windows: the command line as UTF-8 arguments without the program path,
// the single-instance mutex and its access list, and the judgement on the program folder's
// security.

#include "host/win32/process_win32.h"
#include "host/win32/program_folder_win32.h"
#include "host/win32/single_instance_win32.h"

#include "check.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <string>
#include <vector>

namespace {

void commandLines()
{
    struct Row {
        const wchar_t* commandLine;
        std::vector<std::string> arguments;
    };
    const Row rows[] = {
        {L"\"C:\\Program Files\\Zanto VPN\\zanto_vpn_desktop.exe\"", {}},
        {L"zanto_vpn_desktop.exe zanto://promo?code=A1", {"zanto://promo?code=A1"}},
        {L"\"C:\\Zanto VPN\\zanto_vpn_desktop.exe\" \"\x041f\" \"\x041f\x0440\x0438\x0432\x0435\x0442 \x043c\x0438\x0440\" "
         L"say\\\"hi\\\" \"\" last",
         {"\xd0\x9f", "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xd0\xbc\xd0\xb8\xd1\x80", "say\"hi\"", "", "last"}},
    };
    for (const Row& row : rows)
        CHECK(win32::argumentsFromCommandLine(row.commandLine) == row.arguments);
}

void singleInstanceMutex()
{
    const wchar_t* name = win32::kSingleInstanceMutexName;
    const win32::SingleInstanceMutex first = win32::claimSingleInstance(name);
    CHECK(first.outcome == win32::SingleInstanceClaim::owner);
    CHECK(first.handle != nullptr);

    const win32::SingleInstanceMutex second = win32::claimSingleInstance(name);
    CHECK(second.outcome == win32::SingleInstanceClaim::alreadyHeld);
    CHECK(second.lastError == ERROR_ALREADY_EXISTS);
    CHECK(second.handle == nullptr);

    // The access list names two principals: the current user and Administrators.
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    CHECK(GetSecurityInfo(first.handle, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                          &descriptor) == ERROR_SUCCESS);
    CHECK(dacl != nullptr && dacl->AceCount == 2);
    bool administrators = false;
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        if (GetAce(dacl, i, reinterpret_cast<void**>(&ace)))
            administrators = administrators || IsWellKnownSid(reinterpret_cast<PSID>(&ace->SidStart), WinBuiltinAdministratorsSid);
    }
    CHECK(administrators);
    LocalFree(descriptor);
    CloseHandle(first.handle);
}

void programFolderJudgement()
{
    struct Row {
        const wchar_t* sddl;
        win32::FolderAccess access;
    };
    // BA Administrators, SY SYSTEM, BU Users, AU Authenticated Users, CO Creator Owner;
    // 0x1200a9 is read and execute.
    const Row rows[] = {
        {L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)", win32::FolderAccess::closed},
        {L"O:SYD:P(A;;FA;;;BA)(A;OICIIO;GA;;;CO)(A;;0x1200a9;;;AU)", win32::FolderAccess::closed},
        {L"O:BAD:P(A;OICI;FA;;;BA)(A;OICI;0x1301bf;;;AU)", win32::FolderAccess::openToOrdinaryUsers},
        {L"O:BAD:P(A;OICI;FA;;;BA)(A;;0x000002;;;BU)", win32::FolderAccess::openToOrdinaryUsers},
        {L"O:BUD:P(A;OICI;FA;;;BA)", win32::FolderAccess::openToOrdinaryUsers},
    };
    for (const Row& row : rows) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        CHECK(ConvertStringSecurityDescriptorToSecurityDescriptorW(row.sddl, SDDL_REVISION_1, &descriptor, nullptr));
        const win32::FolderAccess access = win32::folderAccessOf(descriptor);
        if (access != row.access)
            std::printf("folder access of %ls: %d\n", row.sddl, int(access));
        CHECK(access == row.access);
        LocalFree(descriptor);
    }
    CHECK(win32::folderAccessOf(nullptr) == win32::FolderAccess::unknown);

    // No access list at all lets everyone in.
    SECURITY_DESCRIPTOR open{};
    CHECK(InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION));
    unsigned char administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof administrators;
    CHECK(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size));
    CHECK(SetSecurityDescriptorOwner(&open, administrators, FALSE));
    CHECK(SetSecurityDescriptorDacl(&open, TRUE, nullptr, FALSE));
    CHECK(win32::folderAccessOf(&open) == win32::FolderAccess::openToOrdinaryUsers);
}

} // namespace

int wmain()
{
    commandLines();
    singleInstanceMutex();
    programFolderJudgement();
    return finish("host_start_test");
}
