// Text outside the ANSI code page in a restyled process without a comctl32 v6 manifest:
// statics made by CreateWindowExW and from wide templates, text set with SetDlgItemTextW,
// and every road to a message box keep each character; ANSI callers keep theirs through
// the system's conversion.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "restyle/StaticLook.h"
#include "support/DialogTemplate.h"
#include "support/ModalDriver.h"
#include "support/TestPaths.h"
#include "KalvoxMessageBox.h"
#include "KalvoxRestyle.h"
#include "KalvoxTheme.h"

namespace {

// Cyrillic, CJK and Hebrew: none of it exists in code page 1252.
const wchar_t kText[] = L"\x041E\x0448\x0438\x0431\x043A\x0430: \x6587\x4EF6 \x05E9\x05DC\x05D5\x05DD";
// In code page 1252 and outside ASCII.
const char kAnsiText[] = "Gr\xFC\xDF \xE9t\xE9";
const wchar_t kAnsiTextWide[] = L"Gr\x00FC\x00DF \x00E9t\x00E9";

// A module of the process with its own imports of the message-box functions, loaded
// before the restyling redirects them.
HMODULE g_Caller;

class UnicodeEnvironment : public testing::Environment {
public:
    void SetUp() override {
        g_Caller = LoadLibraryW(L"MsgBoxCallerEarly.dll");
        ASSERT_NE(nullptr, g_Caller);
        std::string theme = SamplesPath("themes\\Kalvo.thm");
        ASSERT_TRUE(LoadColorScheme(theme.c_str()));
        GlobalSubclassDialog();
    }
};
testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new UnicodeEnvironment);

std::wstring TextOf(HWND window) {
    wchar_t text[128] = {};
    GetWindowTextW(window, text, 128);
    return text;
}

// The box's caption followed by the texts of its statics, read while it is open; the
// box is then closed.
std::vector<std::wstring> TextsOfBox(const std::function<int()>& open) {
    std::vector<std::wstring> texts;
    ModalDriver driver([&](HWND box) {
        texts.push_back(TextOf(box));
        for (HWND child = GetTopWindow(box); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t className[16] = {};
            GetClassNameW(child, className, 16);
            if (lstrcmpiW(className, L"Static") == 0)
                texts.push_back(TextOf(child));
        }
        PressButton(box, IDOK);
        return true;
    });
    EXPECT_EQ(IDOK, open());
    EXPECT_TRUE(driver.done());
    return texts;
}

bool HasStatic(const std::vector<std::wstring>& texts, const std::wstring& text) {
    for (size_t i = 1; i < texts.size(); ++i)
        if (texts[i] == text)
            return true;
    return false;
}

TEST(UnicodeText, TheTestTextHasNoFormInTheAnsiCodePage) {
    BOOL usedDefault = FALSE;
    char ansi[64];
    WideCharToMultiByte(CP_ACP, 0, kText, -1, ansi, sizeof(ansi), nullptr, &usedDefault);
    EXPECT_TRUE(usedDefault) << "code page " << GetACP();
}

TEST(UnicodeText, StaticsOfWideCallersAndWideTemplatesKeepEveryCharacter) {
    HWND alone = CreateWindowExW(0, L"Static", kText, WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, alone);
    EXPECT_EQ(StaticClassProc, reinterpret_cast<WNDPROC>(GetClassLongPtrW(alone, GCLP_WNDPROC)));
    EXPECT_TRUE(IsWindowUnicode(alone));
    EXPECT_EQ(kText, TextOf(alone));
    DestroyWindow(alone);

    HWND dialog = CreateTestDialog(DialogTemplate(
        WS_POPUP, 150, 60,
        {{L"Static", kText, 1, SS_LEFT, 5, 5, 140, 10}, {L"Static", L"", 2, SS_LEFT, 5, 20, 140, 10}}));
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(IsWindowUnicode(dialog));
    EXPECT_EQ(kText, TextOf(GetDlgItem(dialog, 1)));
    ASSERT_TRUE(SetDlgItemTextW(dialog, 2, kText));
    EXPECT_EQ(kText, TextOf(GetDlgItem(dialog, 2)));
    wchar_t read[64] = {};
    GetDlgItemTextW(dialog, 2, read, 64);
    EXPECT_STREQ(kText, read);
    DestroyWindow(dialog);
}

TEST(UnicodeText, AnAnsiCallerKeepsItsTextInAStatic) {
    HWND alone = CreateWindowExA(0, "Static", kAnsiText, WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, alone);
    char ansi[64] = {};
    GetWindowTextA(alone, ansi, 64);
    EXPECT_STREQ(kAnsiText, ansi);
    EXPECT_EQ(kAnsiTextWide, TextOf(alone));
    ASSERT_TRUE(SetWindowTextA(alone, "\xC0 la carte"));
    GetWindowTextA(alone, ansi, 64);
    EXPECT_STREQ("\xC0 la carte", ansi);
    DestroyWindow(alone);
}

TEST(UnicodeText, EveryRoadToAMessageBoxKeepsTheText) {
    typedef int (*WideCaller)(LPCWSTR, UINT);
    typedef int (*AnsiCaller)(LPCSTR, UINT);
    for (const char* name : {"CallerMessageBoxW", "CallerMessageBoxExW", "CallerMessageBoxIndirectW"}) {
        auto call = reinterpret_cast<WideCaller>(GetProcAddress(g_Caller, name));
        ASSERT_NE(nullptr, call) << name;
        EXPECT_TRUE(HasStatic(TextsOfBox([&] { return call(kText, MB_OKCANCEL); }), kText)) << name;
    }
    for (const char* name : {"CallerMessageBoxA", "CallerMessageBoxExA"}) {
        auto call = reinterpret_cast<AnsiCaller>(GetProcAddress(g_Caller, name));
        ASSERT_NE(nullptr, call) << name;
        EXPECT_TRUE(HasStatic(TextsOfBox([&] { return call(kAnsiText, MB_OKCANCEL); }), kAnsiTextWide))
            << name;
    }
    MSGBOXPLUS box = {};
    box.cbSize = sizeof(box);
    box.lpszText = L"%s";
    box.lpszCaption = kText;
    box.dwStyle = MB_OKCANCEL;
    std::vector<std::wstring> texts = TextsOfBox([&] { return MessageBoxPlus(&box, kText); });
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(kText, texts[0]);
    EXPECT_TRUE(HasStatic(texts, kText));
}

} // namespace
