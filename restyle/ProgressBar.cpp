#include "restyle/ProgressBar.h"

// The skinned progress bar is not built yet: no image object is made.
bool LoadProgressSkin() {
    return false;
}
