// The benchmarks' restyled dialog: 40 controls of the kinds the restyling takes over.
#pragma once

#include <windows.h>

#include <vector>

#include "support/DialogTemplate.h"

// Statics, group boxes, edits, push buttons, a tab, a trackbar and a progress bar.
inline std::vector<DialogItem> FortyControls() {
    std::vector<DialogItem> items;
    WORD id = 100;
    for (short i = 0; i < 13; ++i)
        items.push_back({L"Static", L"Label text", id++, SS_LEFT, 5, static_cast<short>(5 + i * 12), 60, 10});
    for (short i = 0; i < 4; ++i)
        items.push_back({L"Button", L"Group", id++, BS_GROUPBOX, 70, static_cast<short>(5 + i * 40), 80, 36});
    for (short i = 0; i < 10; ++i)
        items.push_back({L"Edit", L"", id++, WS_BORDER, 160, static_cast<short>(5 + i * 14), 60, 12});
    for (short i = 0; i < 10; ++i)
        items.push_back(
            {L"Button", L"Push", id++, BS_PUSHBUTTON, 230, static_cast<short>(5 + i * 16), 50, 14});
    items.push_back({L"SysTabControl32", L"", id++, 0, 5, 170, 150, 40});
    items.push_back({L"msctls_trackbar32", L"", id++, 0, 160, 170, 120, 20});
    items.push_back({L"msctls_progress32", L"", id++, 0, 160, 195, 120, 10});
    return items;
}
