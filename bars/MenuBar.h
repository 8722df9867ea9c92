// The menu bar band of the command bar: a toolbar with one text button per top-level
// item of a window menu, whose popups are tracked as owner-drawn menus, with the
// keyboard and mouse behaviour of a window's own menu bar.
#pragma once

#include "KalvoxBars.h"
#include "bars/Menu.h"

// Posted to the bar window: open the popup of the current index.
constexpr UINT MBM_OPENPOPUP = 0x084D;

class CMenuBarXP : public CToolBarXP, public Kalvo::CMenu {
public:
    CMenuBarXP();
    ~CMenuBarXP() override;
    CMenuBarXP(const CMenuBarXP&) = delete;
    CMenuBarXP& operator=(const CMenuBarXP&) = delete;

    // Replaces the bar window by a new one under parent with a button per item.
    BOOL LoadFromMenu(HMENU menu, HWND parent);
    LRESULT OnMenuChar(UINT ch);
    BOOL OnSysCommand(UINT command, LPARAM lParam);

    HWND Window() const { return m_hWnd; }
    // The index whose popup is open or about to open; -1 none.
    int CurrentIndex() const { return m_nCurrent; }
    HMENU LoadedMenu() const { return m_hLoadedMenu; }

protected:
    void DrawButton(NMTBCUSTOMDRAW* draw) override;

private:
    friend struct LoopFrame;

    static LRESULT CALLBACK MenuBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK MessageFilter(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ActivationWatch(int code, WPARAM wParam, LPARAM lParam);

    bool CreateBarWindow(HWND parent);
    void DestroyBarWindow();
    BOOL MenuLoop(bool showCues, int start);
    void TrackPopup(bool commandIfNoPopup);
    void OpenPendingPopup();
    void ClickLoop(int index);
    // False when the loop must end: the bar is gone, or the message ended it.
    bool HandleLoopKey(UINT key, int* position);
    void HandleLoopMouseMove(const MSG& message, int* position);
    void OnLButtonDown(LPARAM lParam);
    LRESULT OnInitMenuPopup(WPARAM wParam, LPARAM lParam);
    bool FilterMessage(MSG* message);
    int HitButton(POINT clientPoint) const;
    int StepEnabled(int from, int step) const;
    int FirstEnabled() const;
    // The enabled button whose underlined letter is ch; -1 none.
    int MapAccelerator(UINT ch) const;
    void SetHot(int index);
    void ShowCues(BOOL show);

    HMENU m_hLoadedMenu;
    int m_nCount;
    int m_nCurrent;
    POINT m_ptLastMouse;
    WNDPROC m_pfnPrevBarProc;
    BYTE m_bDone;
    BYTE m_bEscape;
    // Set by the destructor for the loop or popup that runs when the bar is deleted from
    // inside it, so that it returns without touching the bar.
    bool* m_pDestroyed;
};
