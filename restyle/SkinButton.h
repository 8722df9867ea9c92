// The "SkinButton" window class: the record of one button and its procedure.
#pragma once

#include <windows.h>

#include "KalvoxInterfaces.h"
#include "KalvoxSkinButton.h"

#include <memory>
#include <string>

#include "restyle/PushButton.h"

namespace Kalvo {
class CSkin;
}

// The head is the skinned push button's, so that its state handlers serve both.
struct SKINBUTTONDATA : PUSHBUTTONHEAD {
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
constexpr DWORD kSkinButtonHot = kPushHot;
constexpr DWORD kSkinButtonPressed = kPushPressed;
constexpr DWORD kSkinButtonFocus = kPushFocus;
constexpr DWORD kSkinButtonDown = kPushButtonDown;
constexpr DWORD kSkinButtonChecked = 0x10;
constexpr DWORD kSkinButtonInactive = 0x80;

// Registers the class once per process; it stays registered. False when it cannot.
bool InitSkinButton();
LRESULT CALLBACK SkinButton_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
