#include "panels/StepBar.h"

// The step bar is not built yet: no image object is made.
bool ReloadStepBarSkin() {
    return false;
}
