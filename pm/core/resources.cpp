// resources.cpp: looks resources up in the table the executable supplies.
#include "pm/core/resources.h"

namespace pm::core {

const PMRESOURCE* findResource(HMODULE hmod, ULONG type, ULONG id) {
  if (hmod != NULLHANDLE || type == 0) return nullptr;
  for (const PMRESOURCE* r = pmModuleResources; r->type != 0; ++r)
    if (r->type == type && r->id == id) return r;
  return nullptr;
}

}  // namespace pm::core
