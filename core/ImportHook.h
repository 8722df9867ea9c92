// Redirection of imported functions in every module of the process.
#pragma once

#include <windows.h>

// Writes every redirected import slot back to its original value.
void UnhookAllImports();
