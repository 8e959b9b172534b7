// The commands of the veldspinner program, over a running host.
#pragma once

#include <cstdio>

class Host;

// Prints each loaded plug-in (name, ID, version, file) and its registered implementations; answers 0.
int ListPlugIns(Host& host, std::FILE* out);
