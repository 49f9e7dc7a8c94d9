// The process's own memory, as the kernel counts it (Linux /proc; 0 elsewhere): for the random
// play's and the repeated scenario's memory figures.
#pragma once

namespace splash {

// Resident memory now, in KiB.
long residentKiB();
// The highest resident memory since the start or the last resetPeakResident(), in KiB.
long peakResidentKiB();
// Starts the peak over from the memory resident now (false where the kernel does not allow it).
bool resetPeakResident();

}  // namespace splash
