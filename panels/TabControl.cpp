#include "panels/TabControl.h"

#include "core/ThemeRecords.h"

// Tab skinning is not built yet: nothing is customised.
int kalCustomizeTabControl(HWND, const char*) {
    return 0;
}

int ApplyTabControlScheme(HWND tab) {
    if (g_TabControlFile == nullptr)
        return 0;
    return kalCustomizeTabControl(tab, g_TabControlFile);
}
