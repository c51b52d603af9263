#pragma once
// The gate a downloaded update installer passes before the client hands over to it, and the
// folder it is downloaded into. Each has a Win32 side (installer_verifier_win32.cpp, over
// platform/win32/installer_check_win32) and a portable side (installer_verifier_posix.cpp); what
// both share is in installer_verifier.cpp.
//
// makePrivateUpdateFolder: removes the folder when it exists and makes it anew: on Windows
//   writable by Administrators and SYSTEM only, elsewhere by this user only. Throws Exception.
// InstallerVerifier::verify: throws Exception naming the reason unless the installer may run.
//   On Windows: a valid Authenticode signature whose signer certificate has the SHA-256
//   thumbprint pinned in the build configuration (UPDATE_SIGNER_SHA256), and a file version newer
//   than the running build (major.minor.patch and the build number), so that no older installer
//   of the same signer can roll the program back. Elsewhere every file is refused: there is no
//   installer to run.

#include <QString>

#include <memory>

void makePrivateUpdateFolder(const QString& folder);
// Its platform half: makes the folder, which does not exist, with that access. Throws Exception.
void makeUpdateFolder(const QString& folder);

class InstallerVerifier {
public:
    virtual ~InstallerVerifier() = default;
    virtual void verify(const QString& installer) = 0;
};

std::shared_ptr<InstallerVerifier> systemInstallerVerifier(QString pinnedSignerSha256);
