/*
 * Opens a link from the desktop shell's process instead of this one. desktopShell() follows a
 * chain of COM interfaces from the list of shell windows to the desktop's automation object, and
 * openUnelevated() calls ShellExecute on it. Any failing step answers false, with no attempt to
 * open the link from this process. The calling thread must have COM initialised.
 */
#include "host/win32/shell_open_win32.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <exdisp.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

namespace win32 {

namespace {

// Holds one COM interface pointer and releases it.
template <typename T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef()
    {
        if (p_)
            p_->Release();
    }
    // A copy would release the same reference twice.
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    T* operator->() const { return p_; }
    // Meant for an empty holder: writing through the address does not release a pointer already
    // held.
    T** put() { return &p_; }
    void** putVoid() { return reinterpret_cast<void**>(&p_); }

private:
    T* p_ = nullptr;
};

// The shell automation object of the desktop's folder view, which runs in the desktop shell.
bool desktopShell(ComRef<IShellDispatch2>& shell)
{
    ComRef<IShellWindows> windows;
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows, windows.putVoid())))
        return false;
    VARIANT location{};
    VariantInit(&location);
    VARIANT root{};
    VariantInit(&root);
    long window = 0;
    ComRef<IDispatch> desktop;
    // Compared with S_OK rather than tested by FAILED, because S_FALSE is a success code that
    // means no window was found.
    if (windows->FindWindowSW(&location, &root, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, desktop.put()) != S_OK)
        return false;
    ComRef<IServiceProvider> services;
    ComRef<IShellBrowser> browser;
    ComRef<IShellView> view;
    ComRef<IDispatch> background;
    ComRef<IShellFolderViewDual> folderView;
    ComRef<IDispatch> application;
    // The order is fixed: each call uses the pointer the one before it filled, and && stops at the
    // first failure. The interfaces in between are released on return, while shell keeps a
    // reference of its own.
    return SUCCEEDED(desktop->QueryInterface(IID_IServiceProvider, services.putVoid())) &&
           SUCCEEDED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.putVoid())) &&
           SUCCEEDED(browser->QueryActiveShellView(view.put())) &&
           SUCCEEDED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.putVoid())) &&
           SUCCEEDED(background->QueryInterface(IID_IShellFolderViewDual, folderView.putVoid())) &&
           SUCCEEDED(folderView->get_Application(application.put())) &&
           SUCCEEDED(application->QueryInterface(IID_IShellDispatch2, shell.putVoid()));
}

} // namespace

bool openUnelevated(const wchar_t* link)
{
    ComRef<IShellDispatch2> shell;
    if (!link || !*link || !desktopShell(shell))
        return false;
    // Automation calls take a BSTR, which carries its length in front of the text, so a plain wide
    // string will not do.
    BSTR file = SysAllocString(link);
    if (!file)
        return false;
    // An empty VARIANT stands for an omitted argument, here the parameters, the folder and the
    // verb.
    VARIANT none{};
    VariantInit(&none);
    VARIANT show{};
    VariantInit(&show);
    show.vt = VT_I4;
    show.lVal = SW_SHOWNORMAL;
    const HRESULT result = shell->ShellExecute(file, none, none, none, show);
    SysFreeString(file);
    return SUCCEEDED(result);
}

} // namespace win32
