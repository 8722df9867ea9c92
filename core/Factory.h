// The object factory: one creator per interface GUID.
#pragma once

#include <windows.h>
#include <unknwn.h>

// Creates a new object of the class that serves the GUID, with its count at 0;
// null when no class serves it.
typedef IUnknown* (*ObjectCreator)();

struct FactoryEntry {
    const GUID* iid;
    ObjectCreator create;
};
