// The style of the window's group boxes: the caption on the frame's top line, the same under
// every style the program runs with.
#pragma once

class QStyle;

// A style for group boxes over the given one (taking ownership): the frame's top line runs
// through the middle of the caption, which stands indented and with a gap on either side,
// the same under every style, so that the first row of controls 16 pixels below the box's
// top stays clear of the line.
QStyle* MakeFrameStyle(QStyle* base);
