// The exit codes of the unload host: the first step that failed.
#pragma once

enum UnloadHostExit : int {
    kSucceeded = 0,
    kNoLibrary = 10,
    kNoExport,
    kNoSkinButton,
    kFreeFailed,
    kStillLoaded,
    kDialogFailed,
    kButtonFailed,
    kMessageBoxFailed,
    kSkinButtonFailed,
    kReloadFailed,
    kBadArguments,
};
