// vsmerge's program: the command line read, the files it names checked, the host started and the command run.
#pragma once

namespace vsmerge {

// The whole program over argv; answers its exit status.
int VsmergeMain(int argc, char** argv);

}  // namespace vsmerge
