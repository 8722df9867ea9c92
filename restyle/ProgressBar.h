// The skinned progress bar.
#pragma once

// Rebuilds the progress-bar image object from g_ProgressBarTheme.ImageFile; true when
// one exists afterwards.
bool LoadProgressSkin();
