// The skinned push button.
#pragma once

// Rebuilds the push-button image object from g_PushButtonTheme.ImageFile.
void LoadPushButtonSkin();
