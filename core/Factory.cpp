#include "core/Factory.h"

#include "bars/Menu.h"
#include "core/Skin.h"
#include "panels/ShortcutBar.h"
#include "panels/WindowFader.h"
#include "KalvoxInterfaces.h"
#include "KalvoxLibrary.h"

#include <cstring>

namespace {

// Classes that do not exist yet have no creator; their GUIDs give null.
const FactoryEntry g_FactoryTable[] = {
    {&Kalvo::IID_ISkin, CreateSkinObject},
    {&Kalvo::IID_IMenu, CreateMenuObject},
    {&Kalvo::IID_ICommandBar, nullptr},
    {&Kalvo::IID_IShortcutBar, CreateShortcutBarObject},
    {&Kalvo::IID_IWindowFader, CreateWindowFaderObject},
};

} // namespace

KALVOX_API void* kalCreateInstance(const GUID& iid) {
    for (const FactoryEntry& entry : g_FactoryTable) {
        if (std::memcmp(entry.iid, &iid, sizeof(GUID)) != 0)
            continue;
        if (entry.create == nullptr)
            return nullptr;
        IUnknown* object = entry.create();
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
    return nullptr;
}
