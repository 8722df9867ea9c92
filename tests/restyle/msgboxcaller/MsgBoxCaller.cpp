// A module of the tests that raises message boxes through its own imports of user32.
#include <windows.h>

extern "C" __declspec(dllexport) int CallerMessageBoxW(LPCWSTR text, UINT type) {
    return MessageBoxW(nullptr, text, L"Caller", type);
}

extern "C" __declspec(dllexport) int CallerMessageBoxExW(LPCWSTR text, UINT type) {
    return MessageBoxExW(nullptr, text, L"Caller", type, 0);
}

extern "C" __declspec(dllexport) int CallerMessageBoxA(LPCSTR text, UINT type) {
    return MessageBoxA(nullptr, text, "Caller", type);
}

extern "C" __declspec(dllexport) int CallerMessageBoxExA(LPCSTR text, UINT type) {
    return MessageBoxExA(nullptr, text, "Caller", type, 0);
}

extern "C" __declspec(dllexport) int CallerMessageBoxIndirectW(LPCWSTR text, UINT type) {
    MSGBOXPARAMSW params = {};
    params.cbSize = sizeof(params);
    params.lpszText = text;
    params.lpszCaption = L"Caller";
    params.dwStyle = type;
    return MessageBoxIndirectW(&params);
}

// Loads a module as another module of the process would, through its own import.
extern "C" __declspec(dllexport) HMODULE CallerLoadLibraryW(LPCWSTR name) {
    return LoadLibraryW(name);
}
