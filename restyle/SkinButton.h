// The "SkinButton" window class: the record of one button and its procedure.
#pragma once

#include <windows.h>

#include "KalvoxInterfaces.h"
#include "KalvoxSkinButton.h"

#include <memory>
#include <string>

namespace Kalvo {
class CSkin;
}

struct SKINBUTTONDATA {
    // These four have the layout of the skinned push button's record.
    HWND window = nullptr;
    DWORD state = 0;
    BYTE tracking = 0;
    DWORD style = 0;

    HWND tooltip = nullptr;
    RECT hit = {};
    std::string section;
    std::unique_ptr<Kalvo::CSkin> skin;
    SKINRECT normal = {};
    SKINRECT hot = {}; // "Checked" when the section has it
    SKINRECT pushed = {};
    SKINRECT disabled = {};
    SKINRECT focus = {};
    bool hasCaption = false;
    std::wstring caption;

    SKINBUTTONDATA();
    ~SKINBUTTONDATA();
};

// State bits.
constexpr DWORD kSkinButtonHot = 0x01;
constexpr DWORD kSkinButtonPressed = 0x02;
constexpr DWORD kSkinButtonFocus = 0x04;
constexpr DWORD kSkinButtonDown = 0x08;
constexpr DWORD kSkinButtonChecked = 0x10;
constexpr DWORD kSkinButtonInactive = 0x80;

// Registers the class once per process; it stays registered. False when it cannot.
bool InitSkinButton();
LRESULT CALLBACK SkinButton_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
