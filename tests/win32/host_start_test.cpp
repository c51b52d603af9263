// The host's start on Windows: the command line as UTF-8 arguments without the program path,
// the single-instance decision, the mutex and its access list, and the judgement on the program
// folder's security.

#include "host/win32/process_win32.h"
#include "host/win32/program_folder_win32.h"
#include "host/win32/single_instance_win32.h"

#include "check.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <string>
#include <vector>

namespace {

// The last row covers the quoting rules: a quoted argument keeps its space, \" becomes a plain
// quote, and "" stays as an empty argument instead of vanishing. Its Cyrillic words must come out
// as UTF-8 bytes, for example U+041F as d0 9f.
void commandLines()
{
    struct Row {
        const wchar_t* commandLine;
        std::vector<std::string> arguments;
    };
    const Row rows[] = {
        {L"\"C:\\Program Files\\Zanto VPN\\zanto_vpn_desktop.exe\"", {}},
        {L"zanto_vpn_desktop.exe zanto://promo?code=A1", {"zanto://promo?code=A1"}},
        {L"\"C:\\Zanto VPN\\zanto_vpn_desktop.exe\" \"\x041f\" \"\x041f\x0440\x0438\x0432\x0435\x0442 \x043c\x0438\x0440\" "
         L"say\\\"hi\\\" \"\" last",
         {"\xd0\x9f", "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xd0\xbc\xd0\xb8\xd1\x80", "say\"hi\"", "", "last"}},
    };
    for (const Row& row : rows)
        CHECK(win32::argumentsFromCommandLine(row.commandLine) == row.arguments);
}

// What the claim's steps come to: held by another start of the program, by a stranger, or free.
void singleInstanceDecision()
{
    using win32::NamespaceEntry;
    using win32::SingleInstanceClaim;
    // One outcome of the two steps: how entering the namespace went, then whether a mutex handle
    // came back and with which error. In the rows where the namespace wasn't entered there is no
    // mutex result, so they hold false and ERROR_SUCCESS.
    struct Row {
        const char* name;
        NamespaceEntry entry;
        bool mutexHandle;
        unsigned long mutexError;
        SingleInstanceClaim claim;
    };
    // CreateMutexW returns a handle together with ERROR_ALREADY_EXISTS when the mutex was there
    // before, so the handle alone can't tell owner from alreadyHeld. Without a handle the error
    // decides: access denied or a wrong object kind means a stranger has the name, while lack of
    // memory says nothing about other holders and gives unguarded.
    const Row rows[] = {
        {"free", NamespaceEntry::entered, true, ERROR_SUCCESS, SingleInstanceClaim::owner},
        {"held by another start", NamespaceEntry::entered, true, ERROR_ALREADY_EXISTS, SingleInstanceClaim::alreadyHeld},
        {"a mutex that keeps us out", NamespaceEntry::entered, false, ERROR_ACCESS_DENIED, SingleInstanceClaim::heldByStranger},
        {"an object of another kind", NamespaceEntry::entered, false, ERROR_INVALID_HANDLE, SingleInstanceClaim::heldByStranger},
        {"a namespace closed to us", NamespaceEntry::closedToUs, false, ERROR_SUCCESS, SingleInstanceClaim::heldByStranger},
        {"no namespace", NamespaceEntry::failed, false, ERROR_SUCCESS, SingleInstanceClaim::unguarded},
        {"no mutex", NamespaceEntry::entered, false, ERROR_NOT_ENOUGH_MEMORY, SingleInstanceClaim::unguarded},
    };
    for (const Row& row : rows) {
        const SingleInstanceClaim claim = win32::judgeSingleInstance(row.entry, row.mutexHandle, row.mutexError);
        // Names the failing row, since the CHECK below is the same line for them all.
        if (claim != row.claim)
            std::printf("single instance, %s: %d\n", row.name, int(claim));
        CHECK(claim == row.claim);
    }
}

// The claim's calls stood in for (Wine has no private namespaces): what the boundary holds, what
// the namespace lets in, and that the mutex is only made, and made inside the namespace, once the
// namespace was entered.
struct Recorded {
    // The calls in the order they were made; the rows compare this whole list, so an extra,
    // missing or swapped call fails.
    std::vector<std::wstring> calls;
    std::wstring boundaryName, alias, access, mutexName;
    std::vector<std::wstring> sids, labels;
    // Set by the test before the claim to choose which calls fail; the lambdas read them.
    bool createSucceeds = true, openSucceeds = true, labelSucceeds = true;
    win32::SingleInstanceClaim mutexOutcome = win32::SingleInstanceClaim::owner;
};
// Global because the lambdas in recordingCalls capture nothing and have no other way to reach the
// record.
Recorded recorded;

// The text must be copied before LocalFree releases it. A SID that can't be converted gives an
// empty string, which matches none of the expected ones.
std::wstring sidText(void* sid)
{
    wchar_t* text = nullptr;
    std::wstring out;
    if (ConvertSidToStringSidW(sid, &text)) {
        out = text;
        LocalFree(text);
    }
    return out;
}

// Marker handles, compared but never dereferenced. They differ so that passing a namespace where a
// boundary belongs, or the reverse, is noticed.
void* const kBoundary = reinterpret_cast<void*>(0x100);
void* const kNamespace = reinterpret_cast<void*>(0x200);

win32::SingleInstanceCalls recordingCalls()
{
    // Filled by position: boundary, SID, label, create, open, close, delete, mutex. A wrong handle
    // makes the steps that return a result fail, and makes close and delete record their name with
    // a question mark, which breaks the comparison of the call list.
    return {
        [](const wchar_t* name) -> void* {
            recorded.calls.push_back(L"boundary");
            recorded.boundaryName = name;
            return kBoundary;
        },
        [](void** boundary, void* sid) {
            recorded.calls.push_back(L"sid");
            recorded.sids.push_back(sidText(sid));
            return *boundary == kBoundary;
        },
        [](void** boundary, void* label) {
            recorded.calls.push_back(L"label");
            recorded.labels.push_back(sidText(label));
            // Sets the last error on both paths, so that the claim can't pick up a value left by
            // an earlier call.
            SetLastError(recorded.labelSucceeds ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER);
            return *boundary == kBoundary && recorded.labelSucceeds;
        },
        [](void* attributes, void* boundary, const wchar_t* alias) -> void* {
            recorded.calls.push_back(L"create");
            recorded.alias = alias;
            wchar_t* text = nullptr;
            // Turns the access list into SDDL text so the test can compare it as a string. Asking
            // for the DACL alone leaves owner and group out of that text.
            if (ConvertSecurityDescriptorToStringSecurityDescriptorW(
                    static_cast<SECURITY_ATTRIBUTES*>(attributes)->lpSecurityDescriptor, SDDL_REVISION_1,
                    DACL_SECURITY_INFORMATION, &text, nullptr)) {
                recorded.access = text;
                LocalFree(text);
            }
            // ERROR_ALREADY_EXISTS is how a namespace made by another start shows itself; the rows
            // expect an attempt to open it next.
            SetLastError(recorded.createSucceeds ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
            return boundary == kBoundary && recorded.createSucceeds ? kNamespace : nullptr;
        },
        [](void* boundary, const wchar_t*) -> void* {
            recorded.calls.push_back(L"open");
            SetLastError(recorded.openSucceeds ? ERROR_SUCCESS : ERROR_ACCESS_DENIED);
            return boundary == kBoundary && recorded.openSucceeds ? kNamespace : nullptr;
        },
        [](void* privateNamespace) { recorded.calls.push_back(privateNamespace == kNamespace ? L"close" : L"close?"); },
        [](void* boundary) { recorded.calls.push_back(boundary == kBoundary ? L"delete" : L"delete?"); },
        [](const wchar_t* name) {
            recorded.calls.push_back(L"mutex");
            recorded.mutexName = name;
            win32::SingleInstanceMutex mutex;
            mutex.outcome = recorded.mutexOutcome;
            // A handle comes with ownership alone, as singleInstanceMutex checks for the real
            // function.
            if (mutex.outcome == win32::SingleInstanceClaim::owner)
                mutex.handle = reinterpret_cast<void*>(0x300);
            return mutex;
        },
    };
}

void privateNamespaceClaim()
{
    using win32::SingleInstanceClaim;
    // The three switches and mutexOutcome go into the record; claim and calls are what must come
    // out.
    struct Row {
        const char* name;
        bool createSucceeds, openSucceeds, labelSucceeds;
        SingleInstanceClaim mutexOutcome, claim;
        std::vector<std::wstring> calls;
    };
    // The boundary is deleted in every row, once it is no longer needed and before the mutex is
    // made. In the second row create fails, open succeeds and the mutex is already held, so the
    // namespace is closed again; in the first it stays open with the owner. The third row never
    // reaches the mutex, so its mutexOutcome plays no part.
    const Row rows[] = {
        {"free", true, true, true, SingleInstanceClaim::owner, SingleInstanceClaim::owner,
         {L"boundary", L"sid", L"label", L"create", L"delete", L"mutex"}},
        {"made by another start", false, true, true, SingleInstanceClaim::alreadyHeld, SingleInstanceClaim::alreadyHeld,
         {L"boundary", L"sid", L"label", L"create", L"open", L"delete", L"mutex", L"close"}},
        {"closed to us", false, false, true, SingleInstanceClaim::owner, SingleInstanceClaim::heldByStranger,
         {L"boundary", L"sid", L"label", L"create", L"open", L"delete"}},
        {"no label", true, true, false, SingleInstanceClaim::owner, SingleInstanceClaim::unguarded,
         {L"boundary", L"sid", L"label", L"delete"}},
    };
    for (const Row& row : rows) {
        std::printf("private namespace, %s\n", row.name);
        // A fresh record for each row, because the lambdas append to its lists.
        recorded = Recorded{};
        recorded.createSucceeds = row.createSucceeds;
        recorded.openSucceeds = row.openSucceeds;
        recorded.labelSucceeds = row.labelSucceeds;
        recorded.mutexOutcome = row.mutexOutcome;
        const win32::SingleInstanceMutex claim = win32::claimSingleInstance(recordingCalls());
        CHECK(claim.outcome == row.claim);
        CHECK(recorded.calls == row.calls);
        // The owner must keep the namespace handle; for the other outcomes it has to be null.
        CHECK(claim.privateNamespace == (row.claim == SingleInstanceClaim::owner ? kNamespace : nullptr));
        // The boundary: the Administrators group and the High mandatory label.
        CHECK(recorded.boundaryName == win32::kSingleInstanceNamespace);
        CHECK(recorded.sids == std::vector<std::wstring>{L"S-1-5-32-544"});
        CHECK(recorded.labels == std::vector<std::wstring>{L"S-1-16-12288"});
        // Without the label no namespace is created, so alias, access and mutex name were never
        // recorded.
        if (!row.labelSucceeds)
            continue;
        CHECK(recorded.alias == win32::kSingleInstanceNamespace);
        // A protected list, which takes no inherited entries: full access for Administrators and
        // SYSTEM, and nothing for others.
        CHECK(recorded.access == L"D:P(A;;GA;;;BA)(A;;GA;;;SY)");
        // The mutex call was not made in this case, so there is no name to compare.
        if (row.claim == SingleInstanceClaim::heldByStranger)
            continue;
        // The mutex's name lies in the namespace just entered.
        CHECK(recorded.mutexName == std::wstring(win32::kSingleInstanceNamespace) + L"\\ZantoVPNDesktopSingleInstanceMutex");
        CHECK(recorded.mutexName == win32::kSingleInstanceMutexName);
    }
}

// The mutex step on real objects (Wine has no private namespaces, so on a name of its own).
void singleInstanceMutex()
{
    const wchar_t* name = L"Local\\ZantoVPNDesktopSingleInstanceTest";
    const win32::SingleInstanceMutex first = win32::createSingleInstanceMutex(name);
    CHECK(first.outcome == win32::SingleInstanceClaim::owner);
    CHECK(first.handle != nullptr);

    // The first handle is still open here, which is what keeps the name taken. The second claim
    // must report that and hand back no handle, so there is nothing to close for it.
    const win32::SingleInstanceMutex second = win32::createSingleInstanceMutex(name);
    CHECK(second.outcome == win32::SingleInstanceClaim::alreadyHeld);
    CHECK(second.lastError == ERROR_ALREADY_EXISTS);
    CHECK(second.handle == nullptr);

    // The access list names two principals: the current user and Administrators.
    PACL dacl = nullptr;
    // Owns the memory dacl points into, so it is freed after the loop and dacl is not freed
    // separately.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    CHECK(GetSecurityInfo(first.handle, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                          &descriptor) == ERROR_SUCCESS);
    CHECK(dacl != nullptr && dacl->AceCount == 2);
    bool administrators = false;
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        // The SID is stored inside the entry itself, starting at SidStart, so its address serves
        // as the PSID.
        if (GetAce(dacl, i, reinterpret_cast<void**>(&ace)))
            administrators = administrators || IsWellKnownSid(reinterpret_cast<PSID>(&ace->SidStart), WinBuiltinAdministratorsSid);
    }
    CHECK(administrators);
    LocalFree(descriptor);
    CloseHandle(first.handle);

    // Names taken by something else: an object of another kind, and a mutex whose empty access
    // list lets no one in. Neither passes for a second start.
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, L"Local\\ZantoVPNDesktopSingleInstanceEvent");
    CHECK(event != nullptr);
    // Events and mutexes share one set of names, so a mutex can't be created under an event's
    // name.
    const win32::SingleInstanceMutex onEvent = win32::createSingleInstanceMutex(L"Local\\ZantoVPNDesktopSingleInstanceEvent");
    CHECK(onEvent.outcome == win32::SingleInstanceClaim::heldByStranger);
    CHECK(onEvent.handle == nullptr);
    CloseHandle(event);

    // D:P is a list that is present but empty, which grants nothing. A missing list would do the
    // opposite, as programFolderJudgement shows.
    PSECURITY_DESCRIPTOR closed = nullptr;
    CHECK(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P", SDDL_REVISION_1, &closed, nullptr));
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), closed, FALSE};
    // The creator gets its handle whatever the list says; the list is applied when the name is
    // opened again, which is what the claim below runs into.
    HANDLE squatter = CreateMutexW(&attributes, TRUE, L"Local\\ZantoVPNDesktopSingleInstanceSquatted");
    CHECK(squatter != nullptr);
    const win32::SingleInstanceMutex onSquatter = win32::createSingleInstanceMutex(L"Local\\ZantoVPNDesktopSingleInstanceSquatted");
    CHECK(onSquatter.outcome == win32::SingleInstanceClaim::heldByStranger);
    CHECK(onSquatter.lastError == ERROR_ACCESS_DENIED);
    CloseHandle(squatter);
    LocalFree(closed);
}

void programFolderJudgement()
{
    // In the second row the Creator Owner entry is inherit-only (IO), so it gives no rights on the
    // folder itself and the answer stays closed. 0x1301bf adds write and delete rights to
    // 0x1200a9, and 0x000002 alone is the right to add a file; one such entry for ordinary users
    // is enough to open the folder. The last row has no such entry, but its owner is Users, and an
    // owner may rewrite the access list.
    struct Row {
        const wchar_t* sddl;
        win32::FolderAccess access;
    };
    // BA Administrators, SY SYSTEM, BU Users, AU Authenticated Users, CO Creator Owner;
    // 0x1200a9 is read and execute.
    const Row rows[] = {
        {L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)", win32::FolderAccess::closed},
        {L"O:SYD:P(A;;FA;;;BA)(A;OICIIO;GA;;;CO)(A;;0x1200a9;;;AU)", win32::FolderAccess::closed},
        {L"O:BAD:P(A;OICI;FA;;;BA)(A;OICI;0x1301bf;;;AU)", win32::FolderAccess::openToOrdinaryUsers},
        {L"O:BAD:P(A;OICI;FA;;;BA)(A;;0x000002;;;BU)", win32::FolderAccess::openToOrdinaryUsers},
        {L"O:BUD:P(A;OICI;FA;;;BA)", win32::FolderAccess::openToOrdinaryUsers},
    };
    for (const Row& row : rows) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        CHECK(ConvertStringSecurityDescriptorToSecurityDescriptorW(row.sddl, SDDL_REVISION_1, &descriptor, nullptr));
        const win32::FolderAccess access = win32::folderAccessOf(descriptor);
        if (access != row.access)
            std::printf("folder access of %ls: %d\n", row.sddl, int(access));
        CHECK(access == row.access);
        LocalFree(descriptor);
    }
    // No descriptor means nothing could be judged, which is kept apart from both real answers.
    CHECK(win32::folderAccessOf(nullptr) == win32::FolderAccess::unknown);

    // No access list at all lets everyone in.
    SECURITY_DESCRIPTOR open{};
    // Built by hand with Administrators as owner, so that the missing list alone decides the
    // answer.
    CHECK(InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION));
    // The descriptor stores a pointer to this buffer, not a copy, so the buffer must live until
    // folderAccessOf has returned.
    unsigned char administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof administrators;
    CHECK(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size));
    CHECK(SetSecurityDescriptorOwner(&open, administrators, FALSE));
    // TRUE with a null list means the list is present and null, which grants full access to
    // everyone.
    CHECK(SetSecurityDescriptorDacl(&open, TRUE, nullptr, FALSE));
    CHECK(win32::folderAccessOf(&open) == win32::FolderAccess::openToOrdinaryUsers);
}

} // namespace

// The parts don't depend on each other's order: privateNamespaceClaim resets its own record, and
// singleInstanceMutex closes the objects it made.
int wmain()
{
    commandLines();
    singleInstanceDecision();
    privateNamespaceClaim();
    singleInstanceMutex();
    programFolderJudgement();
    return finish("host_start_test");
}
