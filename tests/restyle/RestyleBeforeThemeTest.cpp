// The restyling installed before the program loads any theme: it counts as a theme that
// gives dialogs no background, so only the dialog and progress-bar classes change and
// dialogs keep their stock colours instead of taking colours that were never loaded.
#include <gtest/gtest.h>

#include <windows.h>

#include "KalvoxRestyle.h"
#include "PlainRestyleChecks.h"
#include "RestyleTestSupport.h"

namespace {

class NoThemeYetEnvironment : public testing::Environment {
public:
    void SetUp() override {
        KeepStockClassProcedures();
        GlobalSubclassDialog();
    }
};
testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new NoThemeYetEnvironment);

TEST(NoThemeYet, OnlyTheDialogAndProgressClassesAreTakenOverAndTheImportsRedirected) {
    ExpectOnlyDialogAndProgressTakenOver();
}

TEST(NoThemeYet, DialogsKeepTheStockBackgroundAndStaticColours) {
    ExpectStockDialogColours();
}

} // namespace
