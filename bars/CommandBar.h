// The command bar: a rebar whose bands are a menu bar and XP-look toolbars, painted in
// the theme's look, and the process-wide list of live bars that theme loads re-colour.
#pragma once

#include "KalvoxBars.h"

#include <vector>

class CMenuBarXP;

namespace Kalvo {

class CMenu;

class CCommandBar : public ICommandBar {
public:
    CCommandBar();
    virtual ~CCommandBar();
    CCommandBar(const CCommandBar&) = delete;
    CCommandBar& operator=(const CCommandBar&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    BOOL STDMETHODCALLTYPE Create(DWORD style, HWND parent, UINT id, bool chevrons) override;
    HWND STDMETHODCALLTYPE GetHwnd() override;
    BOOL STDMETHODCALLTYPE SetMenu(HMENU menu) override;
    BOOL STDMETHODCALLTYPE SetToolBar(HWND toolbar) override;
    BOOL STDMETHODCALLTYPE AddToolBar(HWND toolbar, BOOL newRow, UINT id) override;
    BOOL STDMETHODCALLTYPE ShowToolBar(HWND toolbar, BOOL show) override;
    BOOL STDMETHODCALLTYPE RemoveToolBar(HWND toolbar) override;
    void STDMETHODCALLTYPE AutoSize(HWND toolbar) override;
    void STDMETHODCALLTYPE Show(UINT id, BOOL show) override;
    void STDMETHODCALLTYPE ShowBand(int index, BOOL show) override;
    LRESULT STDMETHODCALLTYPE OnMenuChar(UINT ch) override;
    BOOL STDMETHODCALLTYPE OnSysCommand(UINT command, LPARAM lParam) override;
    BOOL STDMETHODCALLTYPE SaveState(LPCSTR subKey, LPCSTR prefix) override;
    BOOL STDMETHODCALLTYPE LoadState(LPCSTR subKey, LPCSTR prefix) override;
    void STDMETHODCALLTYPE GradientBackground(bool gradient) override;
    void STDMETHODCALLTYPE GroupBackground(bool group) override;
    void STDMETHODCALLTYPE DrawGripper(bool gripper) override;
    void STDMETHODCALLTYPE SetColorScheme(ColorScheme scheme) override;
    void STDMETHODCALLTYPE ShowMenuIcons(bool show) override;
    void STDMETHODCALLTYPE LockLayout(BOOL lock) override;
    void STDMETHODCALLTYPE HideEmptyBands(bool hide) override;

    // Prepares the toolbar and inserts its band (index below 0: at the end) or updates
    // the band at index. The object stays the caller's.
    BOOL InsertToolBarBand(HWND toolbar, CToolBarXP* object, int index, WORD bandId, BOOL newRow);
    // Takes the current theme's colours into the bar, its menu bar and its toolbars.
    void RefreshColorScheme();

    // The menu bar band's object; null before the first SetMenu.
    CMenuBarXP* MenuBar() const { return m_pMenuBar; }
    CCommandBar* Next() const { return m_pNext; }
    // Non-null only while a chevron popup is tracked.
    CMenu* ChevronMenu() const { return m_pChevronMenu; }

private:
    friend struct CommandBarProcedures;

    // False without a rebar, or when another object wraps the toolbar already.
    bool CanWrap(HWND toolbar, const CToolBarXP* object) const;
    CToolBarXP* ObjectOfWindow(HWND toolbar) const;
    // The object whose toolbar or tooltip window is the sender.
    CToolBarXP* ObjectOfNotifier(HWND sender) const;
    int BandOfChild(HWND toolbar, bool firstToLast) const;
    bool IsEmptyBand(int index) const;
    void TakeStoredHiding(int index, bool hidden);
    void RecalculateBands();
    void SetPlainColour();
    void RunChevronPopup(const NMREBARCHEVRON* chevron);
    void EndChevronPopup();
    // The chevron toolbar's object waits for its popup to end.
    void DeleteToolBarObject(CToolBarXP* object);
    LRESULT AnswerChevronImage(MENUIMAGE* image) const;

    HWND m_hWnd;
    CCommandBar* m_pNext;
    CMenuBarXP* m_pMenuBar;
    CMenu* m_pChevronMenu;
    std::vector<CToolBarXP*> m_ToolBars;
    CToolBarXP* m_pChevronToolBar;
    // The chevron toolbar's object after SetToolBar replaced it during its popup: the
    // popup still asks about its buttons, so it is deleted when the popup is done.
    CToolBarXP* m_pRetiredToolBar;
    LONG m_cRef;
    WNDPROC m_pfnPrevProc;
    BYTE m_bGradient;
    BYTE m_bGripper;
    BYTE m_bChevrons;
    BYTE m_bGroup;
    BYTE m_bLocked;
    int m_nLastWidth;
    BYTE m_bHideEmpty;
    ColorScheme m_Scheme;
    COMMANDBARCOLORS* m_pColors;
    COLORREF m_crPlain;
};

} // namespace Kalvo

// The head of the live bars, newest first.
extern Kalvo::CCommandBar* g_CommandBars;

// The theme loader's step: every live bar takes the new colours and is repainted.
void RefreshLiveCommandBars();

// Creator of the factory table: a new bar with its count at 0.
IUnknown* CreateCommandBarObject();

// Flags of CToolBarXP that the command bar keeps for its bands.
enum CommandBarToolBarFlags : DWORD {
    kBandBreakPending = 0x1, // a new row waits for the layout to be unlocked
    kBandHiddenByHost = 0x2,
};
