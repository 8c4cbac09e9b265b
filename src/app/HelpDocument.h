#pragma once

#include <QString>

// The user manual Help.pdf that the help command opens: a copy in the working
// directory first, then the one installed with the program (in its data
// folder, where the build folder keeps it too). With neither, the working
// directory's name, so that the shell's failure is what the user hears of.
QString helpDocument();
