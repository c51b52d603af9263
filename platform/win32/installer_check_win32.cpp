#include "platform/win32/installer_check_win32.h"

#ifndef WIN32_LEAN_AND_MEAN
#  define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <sddl.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <cctype>
#include <cstring>

namespace win32 {

namespace {

bool matchesPin(const BYTE* hash, DWORD size, const char* pin)
{
    if (!pin || std::strlen(pin) != 64 || size != 32)
        return false;
    static const char digits[] = "0123456789abcdef";
    for (DWORD i = 0; i < size; ++i) {
        const char high = char(std::tolower(static_cast<unsigned char>(pin[2 * i])));
        const char low = char(std::tolower(static_cast<unsigned char>(pin[2 * i + 1])));
        if (high != digits[hash[i] >> 4] || low != digits[hash[i] & 0xF])
            return false;
    }
    return true;
}

InstallerCheckResult checkSigner(HANDLE state, const char* pin)
{
    CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(state);
    CRYPT_PROVIDER_SGNR* signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    if (!signer || signer->csCertChain == 0 || !signer->pasCertChain || !signer->pasCertChain[0].pCert)
        return {InstallerCheck::noSigner, 0};
    const CERT_CONTEXT* certificate = signer->pasCertChain[0].pCert;
    BYTE hash[32] = {};
    DWORD size = sizeof(hash);
    if (!CryptHashCertificate2(L"SHA256", 0, nullptr, certificate->pbCertEncoded, certificate->cbCertEncoded, hash, &size))
        return {InstallerCheck::noSigner, long(GetLastError())};
    if (!matchesPin(hash, size, pin))
        return {InstallerCheck::wrongSigner, 0};
    return {InstallerCheck::trusted, 0};
}

} // namespace

InstallerCheckResult checkInstallerSignature(const wchar_t* path, const char* pinnedSha256Hex)
{
    const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {InstallerCheck::openFailed, long(GetLastError())};

    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof(fileInfo);
    fileInfo.pcwszFilePath = path;
    fileInfo.hFile = file;
    WINTRUST_DATA data{};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN;
    GUID policy = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &policy, &data);

    InstallerCheckResult result{InstallerCheck::notTrusted, status};
    if (status == ERROR_SUCCESS)
        result = checkSigner(data.hWVTStateData, pinnedSha256Hex);

    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &policy, &data);
    CloseHandle(file);
    return result;
}

const char* installerCheckName(InstallerCheck outcome)
{
    switch (outcome) {
    case InstallerCheck::trusted: return "trusted";
    case InstallerCheck::openFailed: return "the file could not be opened";
    case InstallerCheck::notTrusted: return "no valid signature";
    case InstallerCheck::noSigner: return "no signer certificate";
    case InstallerCheck::wrongSigner: return "not signed by the pinned signer";
    }
    return "unknown";
}

unsigned long createAdminOnlyFolder(const wchar_t* path)
{
    // P: protected (no inherited entries); BA Administrators and SY SYSTEM full control, BU Users
    // read and execute; OICI: the same for everything made inside.
    const wchar_t* sddl = L"D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr))
        return GetLastError();
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof(attributes);
    attributes.lpSecurityDescriptor = descriptor;
    attributes.bInheritHandle = FALSE;
    const unsigned long error = CreateDirectoryW(path, &attributes) ? 0 : GetLastError();
    LocalFree(descriptor);
    return error;
}

} // namespace win32
