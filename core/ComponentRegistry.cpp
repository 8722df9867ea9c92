/*
 * Holds the tables through which components make themselves known to core. Registrations fill
 * fixed arrays, and the find and run functions scan them in order. Creators and appliers are
 * replaced when their key is registered again, while unload steps are only appended. Nothing here
 * locks, so callers must not register and look up at the same time from different threads.
 */
#include "core/ComponentRegistry.h"

#include <cstring>

namespace {

// Plain arrays, zero before any constructor runs, so registrations made by static
// objects of other files are never lost to the order of static construction.
constexpr int kMaxCreators = 16;
constexpr int kMaxAppliers = 16;
constexpr int kMaxUnloadSteps = 16;

struct CreatorSlot {
    GUID iid;
    ObjectCreator create;
};
struct ApplierSlot {
    // Only the pointer is kept, so the string must outlive the registry; a literal does.
    const char* className;
    SchemeApplier apply;
};

ThemeRebuildProc g_RebuildSteps[static_cast<int>(ThemeRebuildStep::Count)];
CreatorSlot g_Creators[kMaxCreators];
int g_CreatorCount;
ApplierSlot g_Appliers[kMaxAppliers];
int g_ApplierCount;
UnloadStepProc g_UnloadSteps[kMaxUnloadSteps];
int g_UnloadStepCount;
DialogFrameSkinner g_DialogFrameSkinner;
// The skinner is stored by value and has no null state, so this flag tells whether one was
// registered.
bool g_HasDialogFrameSkinner;

} // namespace

void RegisterThemeRebuild(ThemeRebuildStep step, ThemeRebuildProc rebuild) {
    int index = static_cast<int>(step);
    // Also refuses Count itself, which would index one past the array. Registering null switches a
    // step off.
    if (index >= 0 && index < static_cast<int>(ThemeRebuildStep::Count))
        g_RebuildSteps[index] = rebuild;
}

void RunThemeRebuildSteps() {
    for (ThemeRebuildProc rebuild : g_RebuildSteps)
        if (rebuild != nullptr)
            rebuild();
}

void RegisterObjectCreator(const GUID& iid, ObjectCreator create) {
    for (int i = 0; i < g_CreatorCount; ++i) {
        if (std::memcmp(&g_Creators[i].iid, &iid, sizeof(GUID)) == 0) {
            g_Creators[i].create = create;
            return;
        }
    }
    // With 16 entries a new GUID is ignored, though a known one can still be replaced above.
    if (g_CreatorCount < kMaxCreators)
        g_Creators[g_CreatorCount++] = {iid, create};
}

ObjectCreator FindObjectCreator(const GUID& iid) {
    for (int i = 0; i < g_CreatorCount; ++i)
        if (std::memcmp(&g_Creators[i].iid, &iid, sizeof(GUID)) == 0)
            return g_Creators[i].create;
    return nullptr;
}

void RegisterSchemeApplier(const char* className, SchemeApplier apply) {
    for (int i = 0; i < g_ApplierCount; ++i) {
        // Ignores case, as Windows does with window class names.
        if (lstrcmpiA(g_Appliers[i].className, className) == 0) {
            g_Appliers[i].apply = apply;
            return;
        }
    }
    if (g_ApplierCount < kMaxAppliers)
        g_Appliers[g_ApplierCount++] = {className, apply};
}

SchemeApplier FindSchemeApplier(const char* className) {
    for (int i = 0; i < g_ApplierCount; ++i)
        if (lstrcmpiA(g_Appliers[i].className, className) == 0)
            return g_Appliers[i].apply;
    return nullptr;
}

void RegisterUnloadStep(UnloadStepProc step) {
    // Duplicates are not looked for: a step registered twice runs twice.
    if (step != nullptr && g_UnloadStepCount < kMaxUnloadSteps)
        g_UnloadSteps[g_UnloadStepCount++] = step;
}

void RunUnloadSteps() {
    for (int i = 0; i < g_UnloadStepCount; ++i)
        g_UnloadSteps[i]();
}

void RegisterDialogFrameSkinner(const DialogFrameSkinner& skinner) {
    g_DialogFrameSkinner = skinner;
    g_HasDialogFrameSkinner = true;
}

const DialogFrameSkinner* FindDialogFrameSkinner() {
    return g_HasDialogFrameSkinner ? &g_DialogFrameSkinner : nullptr;
}
