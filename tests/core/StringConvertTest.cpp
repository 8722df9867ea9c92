/*
 * Checks that an ANSI string becomes a wide one in a buffer the caller holds and frees, with the
 * system code page deciding letters beyond ASCII.
 */
#include <gtest/gtest.h>

#include "core/StringConvert.h"

#include <windows.h>

TEST(StringConvert, ConvertsAndReplacesThePreviousBuffer) {
    wchar_t* holder = nullptr;
    EXPECT_STREQ(L"Kalvo.thm", ConvertString(&holder, "Kalvo.thm"));
    EXPECT_STREQ(L"", ConvertString(&holder, nullptr)); // null becomes empty, not null
    ASSERT_NE(nullptr, holder);
    FreeConvertedString(&holder);
    EXPECT_EQ(nullptr, holder);
}

TEST(StringConvert, UsesTheAnsiCodePage) {
    const char text[] = "caf\xE9";
    wchar_t expected[8];
    // The expected text comes from the same code page, so the test passes on any system.
    MultiByteToWideChar(CP_ACP, 0, text, -1, expected, 8);
    CConvertedString converted(text);
    EXPECT_STREQ(expected, converted.get());
}
