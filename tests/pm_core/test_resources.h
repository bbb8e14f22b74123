// test_resources.h: ids of the dialog templates the core's tests load.
#pragma once

#include "pm/pm.h"

inline constexpr USHORT kNavigationDialog = 500;
inline constexpr USHORT kSmallDialog = 600;
inline constexpr USHORT kSystemMenuDialog = 700;
