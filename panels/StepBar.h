// The wizard step bar.
#pragma once

// Rebuilds the step-bar image object from g_StepBarTheme.ImageFile; true when one exists.
bool ReloadStepBarSkin();
