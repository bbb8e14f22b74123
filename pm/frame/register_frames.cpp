// register_frames.cpp: registers the frame, title bar and menu classes.
#include "pm/core/painter.h"

namespace pm {
void registerFrameClasses(HAB) {}
}  // namespace pm
