// A read-only view of a whole file.
#pragma once

#include <windows.h>

class CMappedFile {
public:
    // Larger files are refused: the size is kept in 32 bits and no text file of the
    // library comes near it.
    static constexpr DWORD kMaxSize = 64 * 1024 * 1024;

    explicit CMappedFile(LPCSTR path = nullptr);
    ~CMappedFile() { Close(); }
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    // False when the file cannot be opened or mapped (a missing or an empty file) or is
    // larger than kMaxSize.
    bool Open(LPCSTR path);
    // Copies the next line (at most size - 1 bytes, without its CR/LF) into the buffer;
    // null at the end of the file or when size is below 2.
    char* ReadLine(char* buffer, int size);
    void Close();

    const char* Data() const { return static_cast<const char*>(view); }
    DWORD Size() const { return size; }

private:
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE mapping = nullptr;
    void* view = nullptr;
    DWORD size = 0;
    DWORD position = 0;
};
