#pragma once
// What a downloaded update installer must pass before the client hands over to it, and the
// folder it is downloaded into.
//
// checkInstallerSignature: the file is opened once, shared for reading only (nobody can write
// it while the handle is open), and verified through that handle: WinVerifyTrust with the
// generic Authenticode policy, no UI, revocation checked for the whole chain; then the SHA-256
// of the first signer's certificate (its DER encoding) must equal the pinned thumbprint, given
// as 64 hex digits in either case. Anything else refuses the file.
//
// createAdminOnlyFolder: creates the folder (it must not exist yet) with a protected DACL of
// full control for Administrators and SYSTEM and read-and-execute for Users, so no ordinary user
// can put or replace a file in it.

namespace win32 {

enum class InstallerCheck {
    trusted,     // signed, chain trusted, signer pinned
    openFailed,  // the file could not be opened (code: GetLastError)
    notTrusted,  // WinVerifyTrust refused (code: its result, e.g. TRUST_E_NOSIGNATURE)
    noSigner,    // verified, but no signer certificate could be read
    wrongSigner, // the signer is not the pinned one (or the pin is malformed)
};

struct InstallerCheckResult {
    InstallerCheck outcome = InstallerCheck::notTrusted;
    long code = 0;
};

InstallerCheckResult checkInstallerSignature(const wchar_t* path, const char* pinnedSha256Hex);
const char* installerCheckName(InstallerCheck outcome);

// 0, or the GetLastError value of the failed step.
unsigned long createAdminOnlyFolder(const wchar_t* path);

} // namespace win32
