#include "restyle/SubclassData.h"

#include "core/Library.h"

namespace {

WNDPROC g_StockClassProcs[static_cast<int>(RestyledClass::Count)];

} // namespace

SUBCLASSDATA* GetSubclassData(HWND dialog) {
    if (dialog == nullptr || g_atomGlobalSubclassData == 0)
        return nullptr;
    return static_cast<SUBCLASSDATA*>(GetPropW(dialog, MAKEINTATOM(g_atomGlobalSubclassData)));
}

bool IsParentGloballySubclassed(HWND child) {
    const SUBCLASSDATA* data = GetSubclassData(GetParent(child));
    return data != nullptr && data->enabled != 0;
}

WNDPROC GetStockClassProc(RestyledClass which) {
    int index = static_cast<int>(which);
    return index >= 0 && index < static_cast<int>(RestyledClass::Count) ? g_StockClassProcs[index] : nullptr;
}

void SetStockClassProc(RestyledClass which, WNDPROC procedure) {
    int index = static_cast<int>(which);
    if (index >= 0 && index < static_cast<int>(RestyledClass::Count))
        g_StockClassProcs[index] = procedure;
}
