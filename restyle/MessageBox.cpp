#include "restyle/MessageBox.h"

// The message box is not built yet: no icon strip is loaded.
bool LoadMessageBoxIcons() {
    return false;
}
