// Private to the kit: pango, cairo and fontconfig keep font maps, caches and their configuration for the whole
// process. The kit lets them go when the process ends, so that a leak checker sees only what a program forgot.
#pragma once

// Registers, once, the release of those libraries' process state at exit. Called before the kit first uses them.
void ReleaseTextLibrariesAtExit();
