#include "bars/CommandBar.h"

// The command bar is not built yet: no bar is alive.
void RefreshLiveCommandBars() {}
