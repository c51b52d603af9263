/*
 * Replaces the access list of an existing file or folder with a fixed one written as SDDL text.
 * The text is parsed into a security descriptor, its DACL is taken out, and that DACL is applied
 * to the path. The first step that fails decides the returned error code.
 */
#include "platform/win32/owner_only_win32.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

namespace win32 {

const wchar_t* ownerOnlyAccessList(bool isFolder)
{
    // P: protected; BA Administrators, SY SYSTEM, OW the owner: full control. OICI: inherited by
    // the files and folders made inside.
    return isFolder ? L"D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;FA;;;OW)" : L"D:P(A;;FA;;;BA)(A;;FA;;;SY)(A;;FA;;;OW)";
}

unsigned long restrictToOwner(const wchar_t* path, bool isFolder)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Windows allocates the descriptor, so each path after this call has to reach the LocalFree
    // below.
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(ownerOnlyAccessList(isFolder), SDDL_REVISION_1, &descriptor, nullptr))
        return GetLastError();
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    unsigned long error = 0;
    if (!GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted))
        error = GetLastError();
    else
        error = SetNamedSecurityInfoW(const_cast<wchar_t*>(path), SE_FILE_OBJECT,
                                      DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, dacl,
                                      nullptr);
    // dacl points into the descriptor's memory, so this must come after the call that applies it.
    LocalFree(descriptor);
    return error;
}

} // namespace win32
