/*
 * Wraps a reference-counted Kalvo::CMenu that does the preparing, measuring, drawing and tracking
 * of menus; copies share that one object, and each holds its own reference.
 */
#include "KalvoxBars.h"

#include "bars/Menu.h"

// Static, so one font handle serves all objects; both constructors overwrite it with what their
// menu object returns.
HFONT CMenuXP::m_hfontMenu = nullptr;
int CMenuXP::m_cRef = 0;

CMenuXP::CMenuXP() : m_hMenu(nullptr), m_pMenu(new Kalvo::CMenu()) {
    m_pMenu->AddRef();
    m_hfontMenu = m_pMenu->GetMenuFont();
}

CMenuXP::CMenuXP(const CMenuXP& other) : m_hMenu(other.m_hMenu), m_pMenu(other.m_pMenu) {
    // The copy and the original both release the menu object in their destructors, so the copy
    // needs its own reference.
    m_pMenu->AddRef();
    m_hfontMenu = m_pMenu->GetMenuFont();
}

CMenuXP& CMenuXP::operator=(const CMenuXP& other) {
    other.m_pMenu->AddRef(); // first, so that assigning an object to itself keeps it alive
    m_pMenu->Release();
    m_pMenu = other.m_pMenu;
    m_hMenu = other.m_hMenu;
    return *this;
}

CMenuXP::~CMenuXP() {
    m_pMenu->Release();
}

void CMenuXP::DrawItem(const DRAWITEMSTRUCT* item) {
    m_pMenu->DrawItem(item);
}

void CMenuXP::MeasureItem(MEASUREITEMSTRUCT* item) {
    m_pMenu->MeasureItem(item);
}

void CMenuXP::DrawBackGround(HDC, RECT*, bool, bool) {}
void CMenuXP::DrawIcon(HDC, RECT*, UINT, bool, bool) {}
void CMenuXP::DrawTextA(HDC, RECT*, const wchar_t*, bool, bool, bool) {}
void CMenuXP::DrawCheckMark(HDC, RECT*, bool, bool, bool) {}
void CMenuXP::DrawMenuText(HDC, RECT*, const wchar_t*, COLORREF) {}
void CMenuXP::DrawIconArea(HDC, RECT*, bool, bool, bool) {}

void CMenuXP::PrepareMenu(HMENU menu, HWND owner) {
    m_pMenu->PrepareMenu(menu, owner);
    // Only remembered for the HMENU conversion; the destructor does not destroy it.
    m_hMenu = menu;
}

void CMenuXP::TrackPopupMenu(HMENU menu, int x, int y, HWND owner, HWND anchor) {
    m_pMenu->TrackPopupMenu(menu, x, y, owner, anchor);
}

HFONT CMenuXP::GetMenuFont() {
    return m_hfontMenu;
}

CMenuXP::operator HMENU() {
    return m_hMenu;
}
