#include "os/WriteAll.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

void OnAlarm(int) {}

// A pipe's reader that starts late: the writer blocks, is interrupted by a signal
// installed without SA_RESTART, and must go on until every byte is through.
TEST(WriteAll, WritesEverythingThroughAPipeAcrossInterruptions) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    struct sigaction sa {};
    sa.sa_handler = OnAlarm;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocked write returns EINTR or a short count
    struct sigaction old {};
    ASSERT_EQ(sigaction(SIGUSR1, &sa, &old), 0);

    std::vector<uint8_t> data(1 << 20);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> got;
    const pthread_t writerThread = pthread_self();
    std::atomic<bool> done{false};
    std::thread reader([&] {
        uint8_t buf[4096];
        for (int i = 0; i < 5; ++i) pthread_kill(writerThread, SIGUSR1);
        for (;;) {
            const ssize_t r = read(fds[0], buf, sizeof buf);
            if (r <= 0) break;
            got.insert(got.end(), buf, buf + r);
            if (!done.load() && got.size() % (64 * 1024) < sizeof buf) pthread_kill(writerThread, SIGUSR1);
        }
    });
    const bool ok = WriteAll(fds[1], data.data(), data.size());
    done = true;
    close(fds[1]);
    reader.join();
    close(fds[0]);
    sigaction(SIGUSR1, &old, nullptr);
    EXPECT_TRUE(ok);
    EXPECT_EQ(got, data);
}

TEST(WriteAll, FailsOnAClosedDescriptor) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    close(fds[1]);
    const char text[] = "x";
    EXPECT_FALSE(WriteAll(fds[1], text, 1));
    EXPECT_TRUE(WriteAll(fds[1], text, 0));
}

}  // namespace
