/*
 * Converts text between the ANSI code page and wide characters, measuring first and then filling a
 * buffer of that size.
 */
#include "core/StringConvert.h"

#include <windows.h>

#include <cstdlib>

wchar_t* ConvertString(wchar_t** holder, const char* text) {
    FreeConvertedString(holder);
    if (text == nullptr)
        text = "";
    // The length -1 makes the count include the terminator: "abc" gives 4.
    int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // The holder was emptied above, so a failure leaves it null.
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

std::string ConvertToAnsi(const wchar_t* text) {
    int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string ansi(size > 0 ? size : 1, '\0');
    if (size <= 0 || WideCharToMultiByte(CP_ACP, 0, text, -1, ansi.data(), size, nullptr, nullptr) <= 0)
        return std::string();
    // Drops the terminator that size counts: 4 for "abc" becomes 3.
    ansi.resize(size - 1);
    return ansi;
}
