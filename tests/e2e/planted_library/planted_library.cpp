// A library as a web page may drop beside a program: when a process loads it,
// it leaves an empty marker file beside itself, its own file name with
// ".loaded" added (uxtheme.dll.loaded). It exports nothing.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE library, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    wchar_t marker[MAX_PATH + 8];
    const DWORD length = ::GetModuleFileNameW(library, marker, MAX_PATH);
    if (length == 0 || length == MAX_PATH) return TRUE;
    ::lstrcpyW(marker + length, L".loaded");
    const HANDLE file = ::CreateFileW(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    return TRUE;
}
