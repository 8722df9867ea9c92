// Library lifetime seen from inside: the shared GDI+ start-up and its holders.
#include <gtest/gtest.h>

#include "core/GdiplusToken.h"
#include "core/Library.h"
#include "KalvoxLibrary.h"

TEST(GdiplusToken, HoldersShareOneStartupAndTheLastReleaseEndsIt) {
    // The counts below are only right if no earlier test left a holder behind, so this stops the
    // test at once.
    ASSERT_FALSE(IsGdiplusStarted());
    CGdiplusToken* first = GetGdiplusToken(TRUE, TRUE);
    CGdiplusToken* second = GetGdiplusToken(TRUE, TRUE);
    EXPECT_EQ(first, second);
    EXPECT_EQ(2u, first->references);
    // The return value is the number of holders left: 2 goes to 1 and GDI+ stays up, then 1 goes
    // to 0 and it ends.
    EXPECT_EQ(1u, ReleaseGdiplusToken(first));
    EXPECT_TRUE(IsGdiplusStarted());
    EXPECT_EQ(0u, ReleaseGdiplusToken(first));
    EXPECT_FALSE(IsGdiplusStarted());
    EXPECT_EQ(nullptr, GetGdiplusToken(FALSE, FALSE));
}

TEST(GdiplusToken, LookingCreatesNothing) {
    // With FALSE as the first argument a missing token is reported as null instead of being made.
    EXPECT_EQ(nullptr, GetGdiplusToken(FALSE, TRUE));
    EXPECT_FALSE(IsGdiplusStarted());
}

TEST(Startup, TwoStartupsNeedTwoShutdowns) {
    EXPECT_TRUE(kalStartup(0));
    EXPECT_TRUE(kalStartup(0));
    kalShutdown();
    EXPECT_TRUE(IsGdiplusStarted());
    kalShutdown();
    EXPECT_FALSE(IsGdiplusStarted());
}

TEST(Startup, ShutdownWithoutStartupLeavesOtherHoldersAlone) {
    kalShutdown(); // nothing started: nothing happens
    EXPECT_FALSE(IsGdiplusStarted());

    CGdiplusToken* toolbar = GetGdiplusToken(TRUE, TRUE); // some other user of GDI+
    kalShutdown();
    EXPECT_TRUE(IsGdiplusStarted());
    // Still 1: the unmatched kalShutdown took no reference from this holder, whose own release
    // then ends GDI+.
    EXPECT_EQ(1u, toolbar->references);
    EXPECT_EQ(0u, ReleaseGdiplusToken(toolbar));
}

TEST(Startup, ShutdownKeepsGdiplusForAHolderThatCameAfterStartup) {
    ASSERT_TRUE(kalStartup(0));
    // The count goes to 2 here and the first kalShutdown brings it back to 1, so the menu's
    // release returns 0.
    CGdiplusToken* menu = GetGdiplusToken(TRUE, TRUE);
    kalShutdown();
    kalShutdown(); // the second one has nothing of its own to give back
    EXPECT_TRUE(IsGdiplusStarted());
    EXPECT_EQ(0u, ReleaseGdiplusToken(menu));
    EXPECT_FALSE(IsGdiplusStarted());
}

TEST(Library, VersionAndModuleAreKeptAtAttach) {
    EXPECT_EQ(GetModuleHandleW(nullptr), g_hModule);
    EXPECT_GE(g_OsMajorVersion, 5u);
}
