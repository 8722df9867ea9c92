// The exported skin functions that drive a skinned window's elements, buttons, texts,
// bars and status-bar parts; each finds the element through the window's frame.
#pragma once

#include "KalvoxSkin.h"
