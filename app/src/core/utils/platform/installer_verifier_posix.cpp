/*
 * Makes the update folder with owner-only access and turns down every installer.
 */
#include "core/utils/platform/installer_verifier.h"

#include "foundation/core/app_error.h"

#include <QDir>

void makeUpdateFolder(const QString& folder)
{
    // mkdir makes only the last level and fails if the folder exists, so the parent must be there
    // and the old folder gone.
    if (!QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        throw Exception(QStringLiteral("the update folder %1 could not be made").arg(folder));
}

namespace {
class RefusingVerifier : public InstallerVerifier {
public:
    void verify(const QString& installer) override
    {
        throw Exception(QStringLiteral("installer %1 refused: installers run only on Windows").arg(installer));
    }
};
} // namespace

std::shared_ptr<InstallerVerifier> systemInstallerVerifier(QString pinnedSignerSha256)
{
    // With every file refused, there is no signer to compare.
    Q_UNUSED(pinnedSignerSha256)
    return std::make_shared<RefusingVerifier>();
}
