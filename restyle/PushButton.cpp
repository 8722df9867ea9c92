#include "restyle/PushButton.h"

// The skinned push button is not built yet: there is no image object to rebuild.
void LoadPushButtonSkin() {}
