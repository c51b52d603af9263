/*
 * Decides whether an installer file may be used, and creates folders that only administrators can
 * change. checkInstaller opens the file once and passes that handle to two steps in a fixed order:
 * the signature with its pinned signer, then the version, which is read only if the first step
 * succeeded. The version is parsed straight from the file's PE structures through FileBytes, so
 * the file is never loaded as a module. The steps come in a table, so a caller can supply others.
 * Each failure has its own outcome, and installerCheckName puts it into words.
 */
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
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace win32 {

namespace {

bool matchesPin(const BYTE* hash, DWORD size, const char* pin)
{
    // The pin is the SHA-256 hash as 64 hex digits, two for each of the 32 bytes; a null pin or
    // one of another length matches nothing.
    if (!pin || std::strlen(pin) != 64 || size != 32)
        return false;
    static const char digits[] = "0123456789abcdef";
    for (DWORD i = 0; i < size; ++i) {
        // Lower-casing makes either case of the pin acceptable: a first byte of 0xAB matches both
        // ab and AB. The cast is needed because tolower is undefined for negative char values.
        const char high = char(std::tolower(static_cast<unsigned char>(pin[2 * i])));
        const char low = char(std::tolower(static_cast<unsigned char>(pin[2 * i + 1])));
        if (high != digits[hash[i] >> 4] || low != digits[hash[i] & 0xF])
            return false;
    }
    return true;
}

// Works on the state that WinVerifyTrust keeps, so it must run after the verify call and before
// the close call.
InstallerCheckResult checkSigner(HANDLE state, const char* pin)
{
    CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(state);
    CRYPT_PROVIDER_SGNR* signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    if (!signer || signer->csCertChain == 0 || !signer->pasCertChain || !signer->pasCertChain[0].pCert)
        return {InstallerCheck::noSigner, 0};
    // Element 0 of the chain is the signer's own certificate. The hash covers its whole encoding,
    // so a renewed certificate needs a new pin even if its subject stays the same.
    const CERT_CONTEXT* certificate = signer->pasCertChain[0].pCert;
    BYTE hash[32] = {};
    DWORD size = sizeof(hash);
    if (!CryptHashCertificate2(L"SHA256", 0, nullptr, certificate->pbCertEncoded, certificate->cbCertEncoded, hash, &size))
        return {InstallerCheck::noSigner, long(GetLastError())};
    if (!matchesPin(hash, size, pin))
        return {InstallerCheck::wrongSigner, 0};
    return {InstallerCheck::trusted, 0};
}

// The bytes of a file mapped for reading; every read is checked against its size.
class FileBytes {
public:
    explicit FileBytes(HANDLE file)
    {
        LARGE_INTEGER size{};
        // An empty file cannot be mapped. On every failure here size_ stays 0, so each later read
        // returns false and callers need no separate check of the constructor.
        if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0)
            return;
        mapping_ = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (mapping_)
            view_ = static_cast<const BYTE*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0));
        if (view_)
            size_ = std::uint64_t(size.QuadPart);
    }
    ~FileBytes()
    {
        if (view_)
            UnmapViewOfFile(view_);
        if (mapping_)
            CloseHandle(mapping_);
    }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    template <typename T>
    bool read(std::uint64_t offset, T& out) const
    {
        // Written as a subtraction because offset plus size could wrap around. With 100 bytes, a
        // four-byte read at 98 is refused, since only 2 remain.
        if (offset > size_ || sizeof(T) > size_ - offset)
            return false;
        // Copied instead of cast, as offsets taken from the file need not be aligned for T.
        std::memcpy(&out, view_ + offset, sizeof(T));
        return true;
    }

private:
    HANDLE mapping_ = nullptr;
    const BYTE* view_ = nullptr;
    std::uint64_t size_ = 0;
};

// The file offset of an address of the loaded image, through the section that holds it.
bool fileOffsetOf(const FileBytes& bytes, std::uint64_t sections, WORD count, DWORD rva, std::uint64_t& offset)
{
    for (WORD i = 0; i < count; ++i) {
        IMAGE_SECTION_HEADER section{};
        if (!bytes.read(sections + i * std::uint64_t(sizeof(section)), section))
            return false;
        // The first test keeps the unsigned subtraction from wrapping. Address 0x5010 in a section
        // at 0x5000 whose raw data starts at 0x3000 gives offset 0x3010. The raw size is the limit
        // because an address beyond it has no bytes in the file.
        if (rva >= section.VirtualAddress && rva - section.VirtualAddress < section.SizeOfRawData) {
            offset = std::uint64_t(section.PointerToRawData) + (rva - section.VirtualAddress);
            return true;
        }
    }
    return false;
}

// In the resource directory at offset: the entry with the id, or the first entry when id is 0.
bool resourceEntry(const FileBytes& bytes, std::uint64_t offset, WORD id, IMAGE_RESOURCE_DIRECTORY_ENTRY& found)
{
    IMAGE_RESOURCE_DIRECTORY directory{};
    if (!bytes.read(offset, directory))
        return false;
    // Named and numbered entries form one array, so both counts are added to walk it.
    const unsigned count = unsigned(directory.NumberOfNamedEntries) + directory.NumberOfIdEntries;
    for (unsigned i = 0; i < count; ++i) {
        IMAGE_RESOURCE_DIRECTORY_ENTRY entry{};
        if (!bytes.read(offset + sizeof(directory) + i * std::uint64_t(sizeof(entry)), entry))
            return false;
        // For a named entry the Id bits are part of a name offset, so they are compared only when
        // the entry is numbered.
        if (id == 0 || (!entry.NameIsString && entry.Id == id)) {
            found = entry;
            return true;
        }
    }
    return false;
}

// The file version of the version resource (VS_FIXEDFILEINFO) of the PE file's bytes.
bool readFileVersion(const FileBytes& bytes, FileVersion& version)
{
    IMAGE_DOS_HEADER dos{};
    DWORD signature = 0;
    IMAGE_FILE_HEADER header{};
    WORD magic = 0;
    // A negative e_lfanew would turn into a huge unsigned offset, so it is refused before it is
    // used.
    if (!bytes.read(0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0 || !bytes.read(dos.e_lfanew, signature) ||
        signature != IMAGE_NT_SIGNATURE || !bytes.read(dos.e_lfanew + sizeof(signature), header))
        return false;
    const std::uint64_t optional = std::uint64_t(dos.e_lfanew) + sizeof(signature) + sizeof(header);
    IMAGE_DATA_DIRECTORY resources{};
    // The magic is read alone first, because it decides whether the 32-bit or the 64-bit header
    // layout applies.
    if (!bytes.read(optional, magic))
        return false;
    if (magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
        IMAGE_OPTIONAL_HEADER64 image{};
        // The declared header size must cover the whole structure, and the directory count must
        // reach the resource entry; otherwise the fields read would belong to something else.
        if (header.SizeOfOptionalHeader < sizeof(image) || !bytes.read(optional, image) ||
            image.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_RESOURCE)
            return false;
        resources = image.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE];
    } else if (magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
        IMAGE_OPTIONAL_HEADER32 image{};
        if (header.SizeOfOptionalHeader < sizeof(image) || !bytes.read(optional, image) ||
            image.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_RESOURCE)
            return false;
        resources = image.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE];
    } else {
        return false;
    }
    // The section table starts after the optional header's declared size, which may be larger than
    // the structure read above.
    const std::uint64_t sections = optional + header.SizeOfOptionalHeader;
    std::uint64_t root = 0;
    if (resources.VirtualAddress == 0 || !fileOffsetOf(bytes, sections, header.NumberOfSections, resources.VirtualAddress, root))
        return false;

    // Type RT_VERSION, then its first name and its first language: the data entry.
    std::uint64_t offset = root;
    IMAGE_RESOURCE_DIRECTORY_ENTRY entry{};
    for (const WORD id : {WORD(16) /* RT_VERSION */, WORD(0)}) {
        if (!resourceEntry(bytes, offset, id, entry) || !entry.DataIsDirectory)
            return false;
        // Offsets inside the resource tree count from its root, not from the current directory.
        offset = root + entry.OffsetToDirectory;
    }
    if (!resourceEntry(bytes, offset, 0, entry) || entry.DataIsDirectory)
        return false;
    IMAGE_RESOURCE_DATA_ENTRY data{};
    std::uint64_t block = 0;
    // The data entry itself is found relative to the root, but its OffsetToData is an image
    // address and has to go through the sections again.
    if (!bytes.read(root + entry.OffsetToData, data) || !fileOffsetOf(bytes, sections, header.NumberOfSections, data.OffsetToData, block))
        return false;

    // VS_VERSIONINFO: its length, the value's length, the type, the key "VS_VERSION_INFO" with its
    // end, padding to 32 bits, then the fixed file information.
    struct Head {
        WORD length;
        WORD valueLength;
        WORD type;
        wchar_t key[16];
    } head{};
    static const wchar_t kKey[16] = L"VS_VERSION_INFO";
    VS_FIXEDFILEINFO fixed{};
    // The head takes 38 bytes, three words and 16 two-byte characters, and rounding up to a
    // multiple of 4 puts the fixed information 40 bytes into the block.
    const std::uint64_t fixedAt = block + ((sizeof(head) + 3) & ~std::uint64_t(3));
    if (!bytes.read(block, head) || std::memcmp(head.key, kKey, sizeof(kKey)) != 0 || head.valueLength < sizeof(fixed) ||
        data.Size < fixedAt - block + sizeof(fixed) || !bytes.read(fixedAt, fixed) || fixed.dwSignature != 0xFEEF04BD)
        return false;
    // Each half-word is one part: 0x00010002 and 0x00030004 give 1.2.3.4. The output is written
    // only here, so a failed parse leaves it unchanged.
    version = FileVersion{{HIWORD(fixed.dwFileVersionMS), LOWORD(fixed.dwFileVersionMS), HIWORD(fixed.dwFileVersionLS),
                           LOWORD(fixed.dwFileVersionLS)}};
    return true;
}

} // namespace

InstallerCheckResult checkInstallerVersion(void* file, const FileVersion& running)
{
    InstallerCheckResult result{InstallerCheck::noVersion, 0, {}};
    // The temporary mapping ends with this full expression, before the caller closes the file
    // handle.
    if (!readFileVersion(FileBytes(static_cast<HANDLE>(file)), result.version))
        return result;
    // An equal version is notNewer too, so the running build is not accepted again.
    result.outcome = result.version > running ? InstallerCheck::trusted : InstallerCheck::notNewer;
    return result;
}

InstallerCheckResult checkInstallerSignature(void* file, const wchar_t* path, const char* pinnedSha256Hex)
{
    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof(fileInfo);
    fileInfo.pcwszFilePath = path;
    // With the handle given, the verification reads the file that is already open instead of
    // opening the path anew.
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
    // The signer is compared only when Windows accepts the signature; otherwise the result keeps
    // the status as its error code.
    if (status == ERROR_SUCCESS)
        result = checkSigner(data.hWVTStateData, pinnedSha256Hex);

    // The verify action allocates state that only a second call with the close action frees, so
    // this runs after a failed verification as well.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &policy, &data);
    return result;
}

const InstallerCheckSteps& systemInstallerCheckSteps()
{
    static const InstallerCheckSteps steps{checkInstallerSignature, checkInstallerVersion};
    return steps;
}

InstallerCheckResult checkInstaller(const wchar_t* path, const char* pinnedSha256Hex, const FileVersion& running,
                                    const InstallerCheckSteps& steps)
{
    // Sharing for reading only: while this handle is open nobody can open the file for writing or
    // deleting, so both steps see the same bytes. The open fails if someone already has it open
    // for writing.
    const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {InstallerCheck::openFailed, long(GetLastError())};
    InstallerCheckResult result = steps.signature(file, path, pinnedSha256Hex);
    // The version only of a file the pinned signer signed: the signer vouches for the version.
    if (result.outcome == InstallerCheck::trusted)
        result = steps.version(file, running);
    CloseHandle(file);
    return result;
}

const char* installerCheckName(InstallerCheck outcome)
{
    // There is no default case, so compilers can warn when a new outcome lacks a text; the return
    // after the switch covers values outside the enumeration.
    switch (outcome) {
    case InstallerCheck::trusted: return "trusted";
    case InstallerCheck::openFailed: return "the file could not be opened";
    case InstallerCheck::notTrusted: return "no valid signature";
    case InstallerCheck::noSigner: return "no signer certificate";
    case InstallerCheck::wrongSigner: return "not signed by the pinned signer";
    case InstallerCheck::noVersion: return "no file version";
    case InstallerCheck::notNewer: return "not newer than the running build";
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
    // The descriptor applies only to a folder that this call creates. If the folder exists,
    // ERROR_ALREADY_EXISTS is returned and its access list stays as it was, so a caller must not
    // treat that as success. The error is taken before LocalFree can change it.
    const unsigned long error = CreateDirectoryW(path, &attributes) ? 0 : GetLastError();
    LocalFree(descriptor);
    return error;
}

} // namespace win32
