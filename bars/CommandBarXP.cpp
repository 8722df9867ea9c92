/*
 * A copyable handle around one reference-counted command bar, to which nearly all calls are
 * forwarded. The gradient, group and gripper choices are kept here first and reach the bar only
 * through PushFlags, which runs before a menu or toolbar is set or added. Each object holds one
 * reference, taken when it is constructed or assigned and given back by the destructor or the next
 * assignment.
 */
#include "KalvoxBars.h"

#include "bars/CommandBar.h"

CCommandBarXP::CCommandBarXP()
    : m_hWnd(nullptr), m_bGradient(1), m_bGripper(1), m_bGroup(0), m_pBar(new Kalvo::CCommandBar()) {
    // A new bar starts with its count at 0, so this is the first reference.
    m_pBar->AddRef();
}

// The copy shares the bar but has its own window handle and flags: a copy made before Create keeps
// a null handle even after the original has its window.
CCommandBarXP::CCommandBarXP(const CCommandBarXP& other)
    : m_hWnd(other.m_hWnd), m_bGradient(other.m_bGradient), m_bGripper(other.m_bGripper),
      m_bGroup(other.m_bGroup), m_pBar(other.m_pBar) {
    m_pBar->AddRef();
}

CCommandBarXP& CCommandBarXP::operator=(const CCommandBarXP& other) {
    other.m_pBar->AddRef(); // first, so that assigning an object to itself keeps the bar
    m_pBar->Release();
    m_pBar = other.m_pBar;
    m_hWnd = other.m_hWnd;
    m_bGradient = other.m_bGradient;
    m_bGripper = other.m_bGripper;
    m_bGroup = other.m_bGroup;
    return *this;
}

CCommandBarXP::~CCommandBarXP() {
    m_pBar->Release();
}

// Hosts call it through a pointer that may be null; the check must survive optimisation.
__attribute__((optimize("no-delete-null-pointer-checks"))) CCommandBarXP::operator HWND() const {
    if (this == nullptr)
        return nullptr;
    return m_hWnd;
}

// Gradient and group exclude each other. Passing false here leaves both off, while
// GroupBackground(false) turns the gradient back on.
void CCommandBarXP::GradientBackground(bool gradient) {
    m_bGradient = gradient;
    m_bGroup = 0;
}

void CCommandBarXP::GroupBackground(bool group) {
    m_bGroup = group;
    m_bGradient = !group;
}

void CCommandBarXP::DrawGripper(bool gripper) {
    m_bGripper = gripper;
}

// Unlike the flags, the scheme goes to the bar at once. The cast requires both enums to use the
// same values.
void CCommandBarXP::SetColorScheme(ColorScheme scheme) {
    m_pBar->SetColorScheme(static_cast<Kalvo::ICommandBar::ColorScheme>(scheme));
}

void CCommandBarXP::PushFlags() {
    if (m_bGroup)
        m_pBar->GroupBackground(true);
    else
        m_pBar->GradientBackground(m_bGradient != 0);
    m_pBar->DrawGripper(m_bGripper != 0);
}

int CCommandBarXP::Create(DWORD style, HWND parent, UINT id, bool chevrons) {
    int created = m_pBar->Create(style, parent, id, chevrons);
    // The handle is cached for operator HWND. The flags are not pushed here; they wait for the
    // first menu or toolbar.
    m_hWnd = m_pBar->GetHwnd();
    return created;
}

BOOL CCommandBarXP::SetMenu(HMENU menu) {
    PushFlags();
    return m_pBar->SetMenu(menu);
}

BOOL CCommandBarXP::SetToolBar(HWND toolbar) {
    PushFlags();
    return m_pBar->SetToolBar(toolbar);
}

BOOL CCommandBarXP::AddToolBar(HWND toolbar, int newRow, UINT id) {
    PushFlags();
    return m_pBar->AddToolBar(toolbar, newRow, id);
}

BOOL CCommandBarXP::AddToolBar(HWND toolbar, CToolBarXP* object, int index, WORD bandId, int newRow) {
    PushFlags();
    // InsertToolBarBand is not part of ICommandBar. The downcast holds because the bar is created
    // as a Kalvo::CCommandBar in the constructor and otherwise only copied from another object.
    return static_cast<Kalvo::CCommandBar*>(m_pBar)->InsertToolBarBand(toolbar, object, index, bandId,
                                                                       newRow);
}

// This and the calls below push no flags, so a flag changed just before them still waits for the
// next SetMenu, SetToolBar or AddToolBar.
void CCommandBarXP::ShowBand(int index, BOOL show) {
    m_pBar->ShowBand(index, show);
}

void CCommandBarXP::Show(UINT id, BOOL show) {
    m_pBar->Show(id, show);
}

BOOL CCommandBarXP::ShowToolBar(HWND toolbar, BOOL show) {
    return m_pBar->ShowToolBar(toolbar, show);
}

BOOL CCommandBarXP::RemoveToolBar(HWND toolbar) {
    return m_pBar->RemoveToolBar(toolbar);
}

void CCommandBarXP::AutoSize(HWND toolbar) {
    m_pBar->AutoSize(toolbar);
}

BOOL CCommandBarXP::SaveState(LPCSTR subKey, LPCSTR prefix) {
    return m_pBar->SaveState(subKey, prefix);
}

BOOL CCommandBarXP::LoadState(LPCSTR subKey, LPCSTR prefix) {
    return m_pBar->LoadState(subKey, prefix);
}

LRESULT CCommandBarXP::OnMenuChar(UINT ch) {
    return m_pBar->OnMenuChar(ch);
}

BOOL CCommandBarXP::OnSysCommand(UINT command, LPARAM lParam) {
    return m_pBar->OnSysCommand(command, lParam);
}

BOOL CCommandBarXP::OnSysCommand(UINT command) {
    return m_pBar->OnSysCommand(command, 0);
}

LRESULT CALLBACK CCommandBarXP::WndProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

LRESULT CALLBACK CCommandBarXP::ParentWndProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

void CCommandBarXP::Draw(HDC) {}

void CCommandBarXP::OnChevronPushed(NMHDR*) {}
