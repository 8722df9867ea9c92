// Later components join core here, so that core never includes them: each registers
// its theme-rebuild step, its factory entry and its scheme re-application where it
// lives. A component that is not built is simply absent.
#pragma once

#include <windows.h>
#include <unknwn.h>

// The rebuild steps run after every theme load, in this order.
enum class ThemeRebuildStep : int { PushButton, ProgressBar, StepBar, MessageBox, CommandBars, Count };

typedef void (*ThemeRebuildProc)();
void RegisterThemeRebuild(ThemeRebuildStep step, ThemeRebuildProc rebuild);
// Runs every registered step in the order above.
void RunThemeRebuildSteps();

// Creates a new object with its count at 0; null when it cannot.
typedef IUnknown* (*ObjectCreator)();
void RegisterObjectCreator(const GUID& iid, ObjectCreator create);
// Null when no class serves the GUID.
ObjectCreator FindObjectCreator(const GUID& iid);

// Re-applies the loaded theme to one window of a class; the result of ApplyColorScheme.
typedef int (*SchemeApplier)(HWND window);
void RegisterSchemeApplier(const char* className, SchemeApplier apply);
// Null when no component re-themes windows of that class.
SchemeApplier FindSchemeApplier(const char* className);

// Runs when the library unloads, in the order of registration.
typedef void (*UnloadStepProc)();
void RegisterUnloadStep(UnloadStepProc step);
void RunUnloadSteps();

// The skinned-frame engine, as the dialog restyling needs it: put the theme's dialog
// frame on a dialog (SetWindowSkin's result), read the four border thicknesses of a
// window's current frame layout (false when it has no frame), and the frame's image
// (null when it has no frame).
namespace Kalvo {
struct ISkin;
}
struct DialogFrameSkinner {
    BOOL (*apply)(HWND window, const char* path);
    bool (*borders)(HWND window, RECT* thickness);
    Kalvo::ISkin* (*image)(HWND window);
};
void RegisterDialogFrameSkinner(const DialogFrameSkinner& skinner);
// Null until the frame engine registers itself.
const DialogFrameSkinner* FindDialogFrameSkinner();

// A file-scope instance of one of these registers its component while the library's
// static objects are constructed.
struct ThemeRebuildRegistration {
    ThemeRebuildRegistration(ThemeRebuildStep step, ThemeRebuildProc rebuild) {
        RegisterThemeRebuild(step, rebuild);
    }
};
struct ObjectCreatorRegistration {
    ObjectCreatorRegistration(const GUID& iid, ObjectCreator create) { RegisterObjectCreator(iid, create); }
};
struct DialogFrameSkinnerRegistration {
    explicit DialogFrameSkinnerRegistration(const DialogFrameSkinner& skinner) {
        RegisterDialogFrameSkinner(skinner);
    }
};
struct SchemeApplierRegistration {
    SchemeApplierRegistration(const char* className, SchemeApplier apply) {
        RegisterSchemeApplier(className, apply);
    }
};
struct UnloadStepRegistration {
    explicit UnloadStepRegistration(UnloadStepProc step) { RegisterUnloadStep(step); }
};
