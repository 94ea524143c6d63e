// Faults of the machine made on purpose, for as long as the object lives: a disk that is full
// for this process (any write past a few bytes fails with EFBIG, as ENOSPC would) and a process
// that has no file handles left (EMFILE). They work for root too, unlike file permissions.
#pragma once

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace mb::test {

class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN); // a failed write, not a killed process
        rlimit tight = old_;
        tight.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~ScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldSignal_)(int) = SIG_DFL;
};

class ScopedNoFileHandles {
public:
    ScopedNoFileHandles() {
        ::getrlimit(RLIMIT_NOFILE, &old_);
        // A new handle takes the lowest free number; a limit at that number refuses it, while
        // every handle now open stays usable.
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowestFree);
        rlimit tight = old_;
        tight.rlim_cur = static_cast<rlim_t>(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &tight);
    }
    ~ScopedNoFileHandles() { ::setrlimit(RLIMIT_NOFILE, &old_); }
    ScopedNoFileHandles(const ScopedNoFileHandles&) = delete;
    ScopedNoFileHandles& operator=(const ScopedNoFileHandles&) = delete;

private:
    rlimit old_{};
};

} // namespace mb::test
