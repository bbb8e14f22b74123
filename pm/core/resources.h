// resources.h: the resources of module 0, found by type and id in pmModuleResources.
#pragma once

#include "pm/core/pm_core.h"

namespace pm::core {

// The entry of the given type and id, or nullptr; only module 0 (NULLHANDLE) has resources.
const PMRESOURCE* findResource(HMODULE hmod, ULONG type, ULONG id);

}  // namespace pm::core
