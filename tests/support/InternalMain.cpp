// main of the white-box test programs: they link the library's archive, so they do
// what DllMain would do for the DLL.
#include <gtest/gtest.h>

#include "core/Library.h"

int main(int argc, char** argv) {
    LibraryProcessAttach(GetModuleHandleW(nullptr));
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    LibraryProcessDetach();
    return result;
}
