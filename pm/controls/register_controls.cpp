// register_controls.cpp: registers the standard control classes.
#include "pm/core/painter.h"

namespace pm {
void registerControlClasses(HAB) {}
}  // namespace pm
