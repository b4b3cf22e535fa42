#pragma once
// A full disk as a writer meets it, without root: while this lives, the process may not write a file past Bytes
// (RLIMIT_FSIZE), and such a write fails with EFBIG ("File too large") instead of ending the process with SIGXFSZ.
// Files already larger keep their data; only writes past the limit fail. Made just around the writer under test,
// so that nothing else of the test program writes while it holds.

#include <csignal>
#include <sys/resource.h>

class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t Bytes) {
        FHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &FOld);
        rlimit limit = FOld;
        limit.rlim_cur = Bytes; // only the soft limit: the destructor can raise it again
        FSet = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

    bool Set() const { return FSet; }

private:
    rlimit FOld{};
    void (*FHandler)(int) = nullptr;
    bool FSet = false;
};
