// UTILITIES Restore: every saved screen of a file in turn, each rebuilt from
// its settings and recomputed with Go.
#pragma once

void restore_screens();
