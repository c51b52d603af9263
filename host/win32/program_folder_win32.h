#pragma once
// Whether ordinary users can change the program's folder (Qt-free). The program runs elevated
// and loads libraries and runs programs from its folder, so anyone who can write there can take
// it over.

namespace win32 {

enum class FolderAccess {
    closed,              // only Administrators, SYSTEM and TrustedInstaller can change it
    openToOrdinaryUsers, // another owner, or an entry that lets someone else write
    unknown,             // the folder's security could not be read
};

// The folder of this process's executable.
FolderAccess programFolderAccess();

// The judgement on a folder's security descriptor (owner and DACL): closed only when the owner
// is Administrators, SYSTEM or TrustedInstaller and every allow entry that applies to the folder
// itself and grants a right to change it (add files or folders, write, delete, change its
// permissions or owner) names one of those. A missing DACL lets everyone in.
FolderAccess folderAccessOf(void* securityDescriptor);

} // namespace win32
