// For programs that check freed memory: tests/support/guarded/GuardedHeap.cpp replaces
// the global allocation functions of the program that links it. While guarding, every
// block gets pages of its own, and freeing decommits them: any later read or write of the
// block faults at once. Freed addresses are never reused while the program runs.
#pragma once

void StartGuarding();
void StopGuarding();
// The block was guarded and has been freed since.
bool WasFreed(const void* block);
// For EndProgramOnFault: names a fault inside the guarded range.
const char* ExplainFault(const void* address);
