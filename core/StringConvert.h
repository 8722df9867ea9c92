// The ANSI-to-wide conversion of the ANSI exports.
#pragma once

#include <string>

// Frees what the holder had, converts the text (ANSI code page; null is taken as "")
// into a new malloc'd wide buffer, stores it in the holder and returns it; null when the
// buffer cannot be allocated.
wchar_t* ConvertString(wchar_t** holder, const char* text);
// Frees the holder's buffer and empties it.
void FreeConvertedString(wchar_t** holder);

// The text in the ANSI code page; empty when it cannot be converted.
std::string ConvertToAnsi(const wchar_t* text);

// Holds one converted string for the length of an ANSI export, released also when an
// exception passes.
class CConvertedString {
public:
    explicit CConvertedString(const char* text) { ConvertString(&wide_, text); }
    ~CConvertedString() { FreeConvertedString(&wide_); }
    CConvertedString(const CConvertedString&) = delete;
    CConvertedString& operator=(const CConvertedString&) = delete;
    const wchar_t* get() const { return wide_; }

private:
    wchar_t* wide_ = nullptr;
};
