#include "core/ImportHook.h"

void UnhookAllImports() {}
