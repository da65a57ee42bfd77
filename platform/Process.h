// What the running process can tell about itself: the file the library was
// loaded from (as the dynamic loader found it, through dladdr) and the first
// argument of the program's command line (from /proc/self/cmdline).
#pragma once

#include <string>

namespace platform {

// The absolute host path of the shared object (or program) that holds this
// library's code; empty when the loader cannot say.
std::string LibraryFile();

// argv[0] of the running program, as the command line holds it (it may be
// relative, or a bare name found on the search path); empty when it cannot
// be read.
std::string ProgramArgument0();

} // namespace platform
