// The restyling over a theme that gives dialogs no background: only the dialog and
// progress-bar classes change, and dialogs keep their stock colours.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/TestPaths.h"
#include "KalvoxRestyle.h"
#include "KalvoxTheme.h"
#include "PlainRestyleChecks.h"
#include "RestyleTestSupport.h"

namespace {

class PlainThemeEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // Has to come before GlobalSubclassDialog, or the recorded procedures would already be the
        // library's.
        KeepStockClassProcedures();
        // The theme sets just a text colour, and the ASSERT below makes sure that the background
        // is really unset, at 0xFFFFFFFF, before the takeover reads the scheme.
        std::string theme = WriteScratchFile("nobackground.thm", "[Dialog]\r\nText = #102030\r\n");
        ASSERT_TRUE(LoadColorScheme(theme.c_str()));
        ASSERT_EQ(0xFFFFFFFFu, g_Colors.Dialog.Background.from);
        GlobalSubclassDialog();
    }
};
testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new PlainThemeEnvironment);

TEST(PlainTheme, OnlyTheDialogAndProgressClassesAreTakenOverAndTheImportsRedirected) {
    ExpectOnlyDialogAndProgressTakenOver();
}

TEST(PlainTheme, DialogsKeepTheStockBackgroundAndStaticColours) {
    ExpectStockDialogColours();
}

} // namespace
