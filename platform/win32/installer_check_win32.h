#pragma once
// What a downloaded update installer must pass before the client hands over to it, and the
// folder it is downloaded into.
//
// checkInstaller: the file is opened once, shared for reading only (nobody can write it while
// the handle is open), and everything is read through that handle: WinVerifyTrust with the
// generic Authenticode policy, no UI, revocation checked for the whole chain; then the SHA-256
// of the first signer's certificate (its DER encoding) must equal the pinned thumbprint, given
// as 64 hex digits in either case; then the file version of its version resource must be newer
// than the running build's, so that an older installer the same signer once signed cannot roll
// the program back. Anything else refuses the file.
//
// createAdminOnlyFolder: creates the folder (it must not exist yet) with a protected DACL of
// full control for Administrators and SYSTEM and read-and-execute for Users, so no ordinary user
// can put or replace a file in it.

#include <compare>

namespace win32 {

enum class InstallerCheck {
    trusted,     // signed, chain trusted, signer pinned, newer than the running build
    openFailed,  // the file could not be opened (code: GetLastError)
    notTrusted,  // WinVerifyTrust refused (code: its result, e.g. TRUST_E_NOSIGNATURE)
    noSigner,    // verified, but no signer certificate could be read
    wrongSigner, // the signer is not the pinned one (or the pin is malformed)
    noVersion,   // no file version could be read from its version resource
    notNewer,    // its file version (version) is not newer than the running build's
};

// A file version's four numbers (major, minor, patch, build), compared in that order.
struct FileVersion {
    unsigned short parts[4] = {};
    friend auto operator<=>(const FileVersion&, const FileVersion&) = default;
};

struct InstallerCheckResult {
    InstallerCheck outcome = InstallerCheck::notTrusted;
    long code = 0;
    FileVersion version; // the installer's, once read
};

// Its steps, on the file handle it opened: the signature with the signer pin, then, only when that
// one is trusted, the version. A table, so that a test can stand in for the signature (Wine checks
// no Authenticode signature); systemInstallerCheckSteps() are the two below.
struct InstallerCheckSteps {
    InstallerCheckResult (*signature)(void* file, const wchar_t* path, const char* pinnedSha256Hex);
    InstallerCheckResult (*version)(void* file, const FileVersion& running);
};
const InstallerCheckSteps& systemInstallerCheckSteps();

InstallerCheckResult checkInstaller(const wchar_t* path, const char* pinnedSha256Hex, const FileVersion& running,
                                    const InstallerCheckSteps& steps = systemInstallerCheckSteps());
// The signature step on its own, on a file handle open for reading (path names the same file):
// trusted when WinVerifyTrust trusts it and its first signer is the pinned one.
InstallerCheckResult checkInstallerSignature(void* file, const wchar_t* path, const char* pinnedSha256Hex);
// The last step on its own, on a file handle open for reading: trusted when the file version of
// the version resource is newer than running.
InstallerCheckResult checkInstallerVersion(void* file, const FileVersion& running);
const char* installerCheckName(InstallerCheck outcome);

// 0, or the GetLastError value of the failed step.
unsigned long createAdminOnlyFolder(const wchar_t* path);

} // namespace win32
