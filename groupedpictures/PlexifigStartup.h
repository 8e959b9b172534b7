// Plexifig's frame inside the host: its start-up and shutdown service and the error-string service of its
// command errors.
//
// Start-up decides where the maker folder lies, reads and checks the preferences file (resetting it when it is
// wrong) and writes it back, so that a file exists after every start. Shutdown does nothing.
#pragma once

void StartPlexifigPlugIn();
void ShutDownPlexifigPlugIn();
