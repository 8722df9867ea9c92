// The exported skin functions: each finds the window's frame and forwards to it.
#pragma once

#include "KalvoxSkin.h"
