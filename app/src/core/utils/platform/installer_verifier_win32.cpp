/*
 * Connects the updater to the Win32 helpers, turning Qt strings into the forms they take and their
 * results into exceptions. verify() gathers the path, the pinned thumbprint and the running
 * version, makes one checkInstaller() call and returns normally for a single outcome.
 */
#include "core/utils/platform/installer_verifier.h"

#include "foundation/core/app_error.h"
#include "platform/win32/installer_check_win32.h"
#include "zanto_version.h"

#include <QDir>
#include <QStringList>

void makeUpdateFolder(const QString& folder)
{
    const std::wstring path = QDir::toNativeSeparators(folder).toStdWString();
    // The helper returns 0 on success, otherwise an error number that goes into the message.
    if (const unsigned long error = win32::createAdminOnlyFolder(path.c_str()))
        throw Exception(QStringLiteral("the update folder %1 could not be made (error %2)").arg(folder).arg(error));
}

namespace {

// The running build as the version resource states it: major, minor, patch, build number.
win32::FileVersion runningVersion()
{
    win32::FileVersion version;
    // Version "2.5.1" with build number "37" fills the parts as 2, 5, 1, 37. The version needs
    // exactly three components for the build number to land in the fourth place. A part that is
    // not a number up to 65535 becomes 0.
    const QStringList parts = QString::fromLatin1(kZantoVersion).split(QLatin1Char('.')) << QString::fromLatin1(kZantoBuildNumber);
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        version.parts[i] = parts[i].toUShort();
    return version;
}

QString versionText(const win32::FileVersion& version)
{
    return QStringLiteral("%1.%2.%3.%4").arg(version.parts[0]).arg(version.parts[1]).arg(version.parts[2]).arg(version.parts[3]);
}

class AuthenticodeVerifier : public InstallerVerifier {
public:
    explicit AuthenticodeVerifier(QString pin) : pin_(std::move(pin)) {}

    void verify(const QString& installer) override
    {
        // path and pin are named locals because the call receives bare pointers into them.
        const std::wstring path = QDir::toNativeSeparators(installer).toStdWString();
        const QByteArray pin = pin_.toLatin1();
        const win32::FileVersion running = runningVersion();
        const win32::InstallerCheckResult result = win32::checkInstaller(path.c_str(), pin.constData(), running);
        // Handled apart from the other refusals because here the two versions explain the result
        // better than a code.
        if (result.outcome == win32::InstallerCheck::notNewer)
            throw Exception(QStringLiteral("installer %1 refused: its version %2 is not newer than the running build %3")
                                .arg(installer, versionText(result.version), versionText(running)));
        // Refusal is the default: any other outcome, including one added to the enum later,
        // throws. The code is shown as eight hex digits, so 5 reads 0x00000005.
        if (result.outcome != win32::InstallerCheck::trusted)
            throw Exception(QStringLiteral("installer %1 refused: %2 (0x%3)")
                                .arg(installer, QString::fromLatin1(win32::installerCheckName(result.outcome)))
                                .arg(quint32(result.code), 8, 16, QLatin1Char('0')));
    }

private:
    QString pin_;
};
} // namespace

std::shared_ptr<InstallerVerifier> systemInstallerVerifier(QString pinnedSignerSha256)
{
    return std::make_shared<AuthenticodeVerifier>(std::move(pinnedSignerSha256));
}
