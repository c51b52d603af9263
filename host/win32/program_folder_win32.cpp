/*
 * Judges who may change the executable's folder. programFolderAccess() finds the folder and reads
 * its owner and DACL, and folderAccessOf() walks that descriptor, asking isTrusted() about the
 * owner and about each entry that grants a right to change the folder. What cannot be read gives
 * unknown, while an entry of an unfamiliar kind counts as open.
 */
#include "host/win32/program_folder_win32.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <aclapi.h>

#include <string>

namespace win32 {

namespace {

// One shared bit is enough to count as a right to change. The generic rights are listed because an
// entry may carry them unmapped; an entry for reading and executing alone shares no bit with the
// mask.
constexpr ACCESS_MASK kChangeRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_WRITE_DATA | FILE_APPEND_DATA |
                                      FILE_WRITE_EA | FILE_WRITE_ATTRIBUTES | FILE_DELETE_CHILD | DELETE |
                                      WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// A null or malformed SID answers false, so a descriptor without an owner ends as
// openToOrdinaryUsers.
bool isTrusted(PSID sid)
{
    if (!sid || !IsValidSid(sid))
        return false;
    for (WELL_KNOWN_SID_TYPE type : {WinBuiltinAdministratorsSid, WinLocalSystemSid})
        if (IsWellKnownSid(sid, type))
            return true;
    // NT SERVICE\TrustedInstaller: S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464
    static const DWORD kTrustedInstaller[] = {80, 956008885, 3418522649, 1831038044, 1853292631, 2271478464};
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID trustedInstaller = nullptr;
    if (!AllocateAndInitializeSid(&nt, 6, kTrustedInstaller[0], kTrustedInstaller[1], kTrustedInstaller[2],
                                  kTrustedInstaller[3], kTrustedInstaller[4], kTrustedInstaller[5], 0, 0,
                                  &trustedInstaller))
        return false;
    const bool equal = EqualSid(sid, trustedInstaller);
    FreeSid(trustedInstaller);
    return equal;
}

} // namespace

FolderAccess folderAccessOf(void* securityDescriptor)
{
    PSID owner = nullptr;
    BOOL ownerDefaulted = FALSE;
    BOOL daclPresent = FALSE, daclDefaulted = FALSE;
    PACL dacl = nullptr;
    if (!securityDescriptor || !GetSecurityDescriptorOwner(securityDescriptor, &owner, &ownerDefaulted) ||
        !GetSecurityDescriptorDacl(securityDescriptor, &daclPresent, &dacl, &daclDefaulted))
        return FolderAccess::unknown;
    // The owner may always change the permissions.
    if (!isTrusted(owner) || !daclPresent || !dacl)
        return FolderAccess::openToOrdinaryUsers;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        ACE_HEADER* header = nullptr;
        if (!GetAce(dacl, i, reinterpret_cast<void**>(&header)))
            return FolderAccess::unknown;
        if (header->AceFlags & INHERIT_ONLY_ACE)
            continue; // applies to what is created inside, not to the folder
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            // Skipping a deny entry can only make the verdict stricter: an allow entry still
            // counts even where a denial would have cancelled it.
            if (header->AceType == ACCESS_DENIED_ACE_TYPE)
                continue;
            return FolderAccess::openToOrdinaryUsers; // an entry kind this check does not read
        }
        auto* ace = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
        // The SID lies inside the entry itself, beginning at SidStart, so the address of that
        // field is the SID.
        if ((ace->Mask & kChangeRights) && !isTrusted(reinterpret_cast<PSID>(&ace->SidStart)))
            return FolderAccess::openToOrdinaryUsers;
    }
    return FolderAccess::closed;
}

FolderAccess programFolderAccess()
{
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    // A path that does not fit is cut and the buffer's size returned, so a length equal to the
    // size is a failure too.
    if (length == 0 || length >= path.size())
        return FolderAccess::unknown;
    path.resize(length);
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return FolderAccess::unknown;
    path.resize(slash);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return FolderAccess::unknown;
    // The owner and DACL pointers taken from the descriptor point into it, so the judgement must
    // be finished before it is freed.
    const FolderAccess access = folderAccessOf(descriptor);
    LocalFree(descriptor);
    return access;
}

} // namespace win32
