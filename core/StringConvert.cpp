#include "core/StringConvert.h"

#include <windows.h>

#include <cstdlib>

wchar_t* ConvertString(wchar_t** holder, const char* text) {
    FreeConvertedString(holder);
    if (text == nullptr)
        text = "";
    int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return nullptr;
    auto* buffer = static_cast<wchar_t*>(std::malloc(sizeof(wchar_t) * length));
    if (buffer != nullptr)
        MultiByteToWideChar(CP_ACP, 0, text, -1, buffer, length);
    *holder = buffer;
    return buffer;
}

void FreeConvertedString(wchar_t** holder) {
    std::free(*holder);
    *holder = nullptr;
}
