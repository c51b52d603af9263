#include "core/utils/platform/installer_verifier.h"

#include "foundation/core/app_error.h"
#include "platform/win32/installer_check_win32.h"

#include <QDir>

void makeUpdateFolder(const QString& folder)
{
    const std::wstring path = QDir::toNativeSeparators(folder).toStdWString();
    if (const unsigned long error = win32::createAdminOnlyFolder(path.c_str()))
        throw Exception(QStringLiteral("the update folder %1 could not be made (error %2)").arg(folder).arg(error));
}

namespace {
class AuthenticodeVerifier : public InstallerVerifier {
public:
    explicit AuthenticodeVerifier(QString pin) : pin_(std::move(pin)) {}

    void verify(const QString& installer) override
    {
        const std::wstring path = QDir::toNativeSeparators(installer).toStdWString();
        const QByteArray pin = pin_.toLatin1();
        const win32::InstallerCheckResult result = win32::checkInstallerSignature(path.c_str(), pin.constData());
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
