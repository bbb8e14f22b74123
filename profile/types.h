// types.h: the few PM-style basic types the profile and the calculation use, so that they build
// without the window system. The typedefs and macros match pm/core/pm_core.h token for token, so a
// file may include both headers in either order.
#pragma once

#include <cstdint>

typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef ULONG BOOL;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
