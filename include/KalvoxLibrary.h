// Kalvox64: library lifetime and the object factory.
#pragma once

#include <windows.h>

#include <cstddef>
#include <type_traits>

#if defined(KALVOX_BUILD)
#define KALVOX_API __declspec(dllexport)
#else
#define KALVOX_API __declspec(dllimport)
#endif

// A host may load the library with LoadLibrary and free it again, except once the process
// holds code of the library that the system keeps calling: after GlobalSubclassDialog and
// after the first skin button, step bar or window fader (their window classes are never
// unregistered) the library stays loaded until the process ends, and FreeLibrary only
// gives back the host's reference.

// Takes a reference on the process's shared GDI+ start-up; TRUE when GDI+ runs afterwards.
// The argument has no meaning.
KALVOX_API int kalStartup(DWORD reserved = 0);

// Gives back what kalStartup took; does nothing when kalStartup holds no reference.
KALVOX_API void kalShutdown();

// Creates an object of the library by interface GUID: the result holds one reference
// on the interface named by the GUID, or is null for an unknown GUID.
KALVOX_API void* kalCreateInstance(const GUID& iid);

// NULL and nullptr match both the ANSI and the wide form of an overloaded string
// parameter, so neither would compile. Where a null string has a meaning, an inline
// overload restricted to null pointer constants (nullptr, and NULL, an integer in g++)
// forwards it to the wide form, which gives the null the meaning documented.
template <typename Null>
using KalvoxNullOnly =
    std::enable_if_t<std::is_null_pointer_v<Null> || std::is_same_v<Null, decltype(NULL)>, int>;
