#include "core/ComponentRegistry.h"
#include "KalvoxLibrary.h"

KALVOX_API void* kalCreateInstance(const GUID& iid) {
    ObjectCreator create = FindObjectCreator(iid);
    if (create == nullptr)
        return nullptr;
    IUnknown* object = create();
    if (object == nullptr)
        return nullptr;
    void* result = nullptr;
    if (object->QueryInterface(iid, &result) != S_OK) {
        object->AddRef(); // a count of 0 cannot be released: take one to give it back
        object->Release();
        return nullptr;
    }
    return result;
}
