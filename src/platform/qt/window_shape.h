// Whether the screen has a compositing manager, and the mask of a rounded outline. Without a compositor
// the translucent parts of a window paint black, so a rounded window is shaped to its outline instead.
// Main thread.
#pragma once

#include <QRegion>
#include <QSize>

namespace platform::qt {

// On X11: some client owns the screen's _NET_WM_CM_S<n> selection. Wayland always composites; offscreen
// windows keep their alpha, as if composited.
bool screenHasCompositor();

// The pixels inside a rectangle of `size` with corners of `radius`, as a window mask.
QRegion roundedOutlineMask(QSize size, double radius);

} // namespace platform::qt
