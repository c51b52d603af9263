// The update installer's check refuses what it cannot trust: a file without a signature (this
// test program itself is unsigned) and a missing file; its version step, on the handle of a file
// with the host program's version resource, refuses an installer that is not newer than the
// running build (the same build, an older one) and takes a newer one, and a file without a
// version resource gives no version; the whole check reads the version only after the signature
// step has passed with the pinned signer (a stand-in for it, as Wine checks no signature), on the
// same handle; the update folder is made once, and a second make of the same folder fails as it
// already exists.

#include "platform/win32/installer_check_win32.h"

#include "check.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct StepRecord {
    std::vector<std::string> steps;
    void* signatureFile = nullptr;
    void* versionFile = nullptr;
    win32::InstallerCheck signature = win32::InstallerCheck::trusted;
};
StepRecord record;

const win32::InstallerCheckSteps kRecordingSteps{
    [](void* file, const wchar_t*, const char*) {
        record.steps.push_back("signature");
        record.signatureFile = file;
        return win32::InstallerCheckResult{record.signature, 0, {}};
    },
    [](void* file, const win32::FileVersion& running) {
        record.steps.push_back("version");
        record.versionFile = file;
        return win32::checkInstallerVersion(file, running);
    },
};

} // namespace

int wmain()
{
    const char* pin = "0000000000000000000000000000000000000000000000000000000000000000";
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);

    const win32::InstallerCheckResult unsignedFile = win32::checkInstaller(self, pin, win32::FileVersion{});
    CHECK(unsignedFile.outcome == win32::InstallerCheck::notTrusted);
    CHECK(unsignedFile.code != 0);

    const win32::InstallerCheckResult missing = win32::checkInstaller(L"C:\\no_such_folder\\installer.exe", pin, win32::FileVersion{});
    CHECK(missing.outcome == win32::InstallerCheck::openFailed);

    // The version step. host_resources.dll carries the host program's version resource.
    std::wstring resources = self;
    resources = resources.substr(0, resources.find_last_of(L'\\') + 1) + L"host_resources.dll";
    const win32::FileVersion installer{{HOST_VERSION}};
    struct Row {
        const char* name;
        const wchar_t* file;
        win32::FileVersion running;
        win32::InstallerCheck outcome;
    };
    const auto part = [&](int i, int by) { return static_cast<unsigned short>(installer.parts[i] + by); };
    const Row rows[] = {
        {"the same version as the running build", resources.c_str(), installer, win32::InstallerCheck::notNewer},
        {"older than the running build by a build", resources.c_str(), {{part(0, 0), part(1, 0), part(2, 0), part(3, 1)}}, win32::InstallerCheck::notNewer},
        {"older than the running build by a minor version", resources.c_str(), {{part(0, 0), part(1, 1), 0, 0}}, win32::InstallerCheck::notNewer},
        {"newer than the running build by a build", resources.c_str(), {{part(0, 0), part(1, 0), part(2, 0), part(3, -1)}}, win32::InstallerCheck::trusted},
        {"newer than the running build by a major version", resources.c_str(), {{part(0, -1), 99, 99, 999}}, win32::InstallerCheck::trusted},
        {"no version resource", self, {}, win32::InstallerCheck::noVersion},
    };
    for (const Row& row : rows) {
        std::printf("version row: %s\n", row.name);
        HANDLE file = CreateFileW(row.file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        CHECK(file != INVALID_HANDLE_VALUE);
        const win32::InstallerCheckResult result = win32::checkInstallerVersion(file, row.running);
        CloseHandle(file);
        CHECK(result.outcome == row.outcome);
        if (row.outcome != win32::InstallerCheck::noVersion)
            CHECK(result.version == installer);
    }

    // The whole check on the signed stand-in: the version step follows the signer pin, on the
    // handle the signature was checked on, and never follows a refused signature.
    struct StepRow {
        const char* name;
        win32::InstallerCheck signature;
        win32::FileVersion running;
        win32::InstallerCheck outcome;
        std::vector<std::string> steps;
    };
    const StepRow stepRows[] = {
        {"pinned signer, the running version", win32::InstallerCheck::trusted, installer, win32::InstallerCheck::notNewer,
         {"signature", "version"}},
        {"pinned signer, newer", win32::InstallerCheck::trusted, {{part(0, -1), 0, 0, 0}}, win32::InstallerCheck::trusted,
         {"signature", "version"}},
        {"another signer", win32::InstallerCheck::wrongSigner, {{part(0, -1), 0, 0, 0}}, win32::InstallerCheck::wrongSigner,
         {"signature"}},
        {"no valid signature", win32::InstallerCheck::notTrusted, {{part(0, -1), 0, 0, 0}}, win32::InstallerCheck::notTrusted,
         {"signature"}},
    };
    for (const StepRow& row : stepRows) {
        std::printf("step row: %s\n", row.name);
        record = StepRecord{};
        record.signature = row.signature;
        const win32::InstallerCheckResult result = win32::checkInstaller(resources.c_str(), pin, row.running, kRecordingSteps);
        CHECK(result.outcome == row.outcome);
        CHECK(record.steps == row.steps);
        CHECK(record.signatureFile != nullptr && record.signatureFile != INVALID_HANDLE_VALUE);
        if (row.steps.size() == 2)
            CHECK(record.versionFile == record.signatureFile);
    }

    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"zanto_update_check_" + std::to_wstring(GetCurrentProcessId());
    CHECK(win32::createAdminOnlyFolder(folder.c_str()) == 0);
    CHECK(GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    CHECK(win32::createAdminOnlyFolder(folder.c_str()) == ERROR_ALREADY_EXISTS);
    RemoveDirectoryW(folder.c_str());
    return finish("installer_check_test");
}
