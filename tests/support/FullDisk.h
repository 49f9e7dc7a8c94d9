// A disk that fills up: while alive, no file of this process may grow past `bytes` (a longer
// write fails with EFBIG instead of ending the process), as when the disk is full.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace testkit {

class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) {
        _oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &_old);
        rlimit limit = _old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _oldHandler);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit _old{};
    void (*_oldHandler)(int) = nullptr;
};

}  // namespace testkit
