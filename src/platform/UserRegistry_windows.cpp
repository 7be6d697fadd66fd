#include "UserRegistry.h"

#include <windows.h>

#include <string>

namespace qle {

// HKEY_CURRENT_USER is pointed, for the process, at a handle to a key that has been deleted while
// the handle stayed open: everything done through such a handle fails with ERROR_KEY_DELETED,
// reading, opening, creating and writing below it alike. A handle that is merely opened for
// reading would not do: the user's own keys below it could still be opened for writing, and Wine
// lets keys be created below it. The key is volatile, so it never reaches the disk, and it is
// gone before `work` starts.
void withoutUserRegistry(const std::function<void()> &work) {
    const std::wstring name =
        L"Software\\Quorvix Load Editor " + std::to_wstring(GetCurrentProcessId());
    HKEY deleted = nullptr;
    DWORD disposition = 0;
    const bool made =
        RegCreateKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_READ,
                        nullptr, &deleted, &disposition) == ERROR_SUCCESS;
    // A key of that name that was there already is someone else's and stays.
    const bool shut = made && disposition == REG_CREATED_NEW_KEY &&
                      RegDeleteKeyW(HKEY_CURRENT_USER, name.c_str()) == ERROR_SUCCESS &&
                      RegOverridePredefKey(HKEY_CURRENT_USER, deleted) == ERROR_SUCCESS;
    struct Restore {
        HKEY key;
        bool shut;
        ~Restore() {
            if (shut)
                RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
            if (key)
                RegCloseKey(key);
        }
    } restore{deleted, shut};
    work();
}

} // namespace qle
