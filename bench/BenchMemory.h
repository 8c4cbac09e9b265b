#pragma once

// The resident memory of the benchmark's own process, from /proc/self/status.

// "VmRSS" (now) or "VmHWM" (the peak), in megabytes; 0 when it cannot be read.
double residentMegabytes(const char *field = "VmRSS");
// Starts the peak over at the memory resident now; false when the kernel
// does not allow it.
bool resetPeakResident();
