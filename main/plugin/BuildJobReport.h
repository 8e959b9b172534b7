// The merge report of a build job (main/jobs/JobRun.h): the report's file opened at the job's path, what its
// entries say of the run, its document section and closing.
#pragma once

// Installs the hooks into the job entry point's state (start-up).
void InstallBuildJobReport();
// Removes them (shutdown).
void UninstallBuildJobReport();
