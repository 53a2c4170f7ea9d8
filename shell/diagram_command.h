// F3 at "Make a choice: ": the orbit diagram of a swept parameter over the
// whole view area, zoomed by dragging a rectangle over it; any key gives the
// screen back as it was (that key is not taken as a command).
#pragma once

void orbit_diagram_command();
