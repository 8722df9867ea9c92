// The rebar command bar.
#pragma once

// After a theme load: every live command bar, newest first, refreshes its colour scheme
// and its window is invalidated with erase.
void RefreshLiveCommandBars();
