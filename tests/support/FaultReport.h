// A test program that may crash by design of what it tests (freed memory, an unloaded
// module's procedure) ends at the fault with a message, instead of waiting for a debugger.
#pragma once

// What the faulting address was, for the message; null when there is nothing to add.
typedef const char* (*FaultExplainer)(const void* address);

// From then on, an unhandled fault prints its code and address and ends the program.
void EndProgramOnFault(FaultExplainer explain = nullptr);
