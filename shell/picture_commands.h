// The UTILITIES commands of the cut plane, the flow and the direction field
// pictures: their refusals and questions before the numerical engine runs.
#pragma once

// Prt Poinc: lists the counted crossings of the cut plane to a file.
void prt_poinc_command();
