// The library's message box.
#pragma once

// Reloads the theme's strip of four message-box icons; true when a strip is loaded.
bool LoadMessageBoxIcons();
