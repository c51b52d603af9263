#pragma once
// The access list of files and folders that hold secrets (see foundation/core/owner_only.h):
// protected (nothing inherited from the parent), full control for Administrators, SYSTEM and the
// owner, nothing for anyone else; a folder's entries are inherited by what is made inside it.

namespace win32 {

// The access list as SDDL text.
const wchar_t* ownerOnlyAccessList(bool isFolder);
// 0, or the error code of the failed step. Replaces the whole access list of an existing path.
unsigned long restrictToOwner(const wchar_t* path, bool isFolder);

} // namespace win32
