/*
 * Reads the kernel's text files about this process and turns failures into 0 or false, so a 0
 * means "not known" rather than no memory.
 */
#include "ProcessMemory.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace splash {

long residentKiB() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long pages = 0, resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    // statm counts pages: 2560 pages of 4 KiB make 10240 KiB.
    return read == 2 ? resident * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}

long peakResidentKiB() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0 && std::sscanf(line + 6, "%ld", &kib) == 1) break;
    std::fclose(f);
    return kib;
}

bool resetPeakResident() {
    // "5" to clear_refs sets the peak back to the resident size.
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    const bool written = std::fputs("5", f) >= 0;
    // The text is buffered, so a refusal by the kernel may show only at fclose, which must run in
    // either case.
    return std::fclose(f) == 0 && written;
}

}  // namespace splash
