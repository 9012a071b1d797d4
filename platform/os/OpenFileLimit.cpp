/*
 * Reads and raises the soft RLIMIT_NOFILE limit, where 0 stands for a failed read.
 */
#include "os/OpenFileLimit.h"

#include <sys/resource.h>


uint64_t GetOpenFileLimit() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    return limit.rlim_cur;
}

uint64_t RaiseOpenFileLimit(uint64_t wanted) {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    if (limit.rlim_cur >= wanted) return limit.rlim_cur;
    rlim_t target = static_cast<rlim_t>(wanted);
    // With a hard limit of 4096 and 10000 wanted, the target becomes 4096.
    if (limit.rlim_max != RLIM_INFINITY && target > limit.rlim_max) target = limit.rlim_max;
    limit.rlim_cur = target;
    // Nothing was changed, so report the limit still in force.
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return GetOpenFileLimit();
    return limit.rlim_cur;
}

