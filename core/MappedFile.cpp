/*
 * Maps a whole file read-only and hands out its lines in order. Open acquires file, mapping and
 * view in turn, and Close releases whichever exist and resets the fields, so a failed or repeated
 * Open starts clean.
 */
#include "core/MappedFile.h"

#include <cstring>

#include "core/ProfileSyntax.h"

CMappedFile::CMappedFile(LPCSTR path) {
    if (path != nullptr)
        Open(path);
}

bool CMappedFile::Open(LPCSTR path) {
    Close();
    if (path == nullptr)
        return false;
    file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER fileSize = {};
    if (!GetFileSizeEx(file, &fileSize) || fileSize.QuadPart > kMaxSize) {
        Close();
        return false;
    }
    // Zero sizes mean the whole file. An empty file cannot be mapped, so it leaves view null and
    // Open fails below.
    mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping != nullptr)
        view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    if (view == nullptr) {
        Close();
        return false;
    }
    size = static_cast<DWORD>(fileSize.QuadPart);
    return true;
}

char* CMappedFile::ReadLine(char* buffer, int bufferSize) {
    if (buffer == nullptr || bufferSize < 2 || view == nullptr)
        return nullptr;
    size_t cursor = position, start = 0, length = 0;
    // One byte is kept for the terminator: a buffer of 80 takes at most 79 bytes. The position
    // moves on only when a line was found.
    if (!NextProfileLine(Data(), size, cursor, static_cast<size_t>(bufferSize) - 1, start, length))
        return nullptr;
    std::memcpy(buffer, Data() + start, length);
    buffer[length] = 0;
    position = static_cast<DWORD>(cursor);
    return buffer;
}

void CMappedFile::Close() {
    if (view != nullptr)
        UnmapViewOfFile(view);
    if (mapping != nullptr)
        CloseHandle(mapping);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    mapping = nullptr;
    view = nullptr;
    size = 0;
    position = 0;
}
