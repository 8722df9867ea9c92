// The XP-look toolbar's internal pieces.
#pragma once

#include "KalvoxBars.h"
