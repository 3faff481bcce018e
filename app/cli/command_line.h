// The inkridge program's commands: render, settings, styles, panel and studio.
#pragma once

namespace inkhost {

// Runs the command that the arguments name and answers the exit status: 0 success, 1 the
// effect failed a frame, 2 a usage error or an input that cannot be used.
int runCommandLine(int argc, char** argv);

}  // namespace inkhost
