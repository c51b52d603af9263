// The access list of files and folders that hold secrets: protected, and exactly three entries
// of full control, for Administrators, SYSTEM and the owner (inherited inside a folder), as
// Windows' own security functions read it; and it can be set on an existing folder and file.
// (Wine accepts the setting but keeps no access list of its own on files, so what is set is not
// read back from the file.)

#include "platform/win32/owner_only_win32.h"

#include "check.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <string>
#include <vector>

namespace {

bool sameSid(PSID sid, WELL_KNOWN_SID_TYPE type)
{
    BYTE buffer[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof(buffer);
    return CreateWellKnownSid(type, nullptr, buffer, &size) && EqualSid(sid, buffer);
}

void checkList(bool isFolder)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    CHECK(ConvertStringSecurityDescriptorToSecurityDescriptorW(win32::ownerOnlyAccessList(isFolder), SDDL_REVISION_1, &descriptor,
                                                               nullptr));
    if (!descriptor)
        return;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    CHECK(GetSecurityDescriptorControl(descriptor, &control, &revision) && (control & SE_DACL_PROTECTED));
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    CHECK(GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) && present && dacl);
    CHECK(dacl && dacl->AceCount == 3);
    const WELL_KNOWN_SID_TYPE expected[] = {WinBuiltinAdministratorsSid, WinLocalSystemSid, WinCreatorOwnerRightsSid};
    for (DWORD i = 0; dacl && i < dacl->AceCount && i < 3; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        CHECK(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
        if (!ace)
            continue;
        CHECK(ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE);
        CHECK(ace->Mask == FILE_ALL_ACCESS);
        CHECK(sameSid(&ace->SidStart, expected[i]));
        const BYTE inherit = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
        CHECK((ace->Header.AceFlags & inherit) == (isFolder ? inherit : 0));
    }
    LocalFree(descriptor);
}

} // namespace

int wmain()
{
    checkList(true);
    checkList(false);

    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"zanto_owner_only_" + std::to_wstring(GetCurrentProcessId());
    const std::wstring file = folder + L"\\config.json";
    CHECK(CreateDirectoryW(folder.c_str(), nullptr));
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    CHECK(h != INVALID_HANDLE_VALUE);
    CloseHandle(h);
    CHECK(win32::restrictToOwner(folder.c_str(), true) == 0);
    CHECK(win32::restrictToOwner(file.c_str(), false) == 0);
    CHECK(win32::restrictToOwner((folder + L"\\missing").c_str(), false) != 0);
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
    return finish("owner_only_test");
}
