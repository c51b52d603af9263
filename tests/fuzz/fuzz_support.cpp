// libFuzzer's entry points for every target, around the target's own fuzz::initialize() and
// fuzz::testOne(), and the watchdog that holds each input to the run's limits.
//
// libFuzzer's own time limit comes as SIGALRM to the whole process and counts only when it lands
// on the fuzzing thread; the Qt parts run threads of their own, so an input could run on far past
// -timeout. Its memory limit is looked at once a second. The watchdog thread looks every 50 ms:
// an input past -timeout=N seconds gets SIGALRM on the fuzzing thread itself (libFuzzer then
// saves it as timeout-...), and the process ends at once (libFuzzer saves the input as crash-...)
// when its resident memory passes -rss_limit_mb=M or the alarm did not end it. Without those
// flags the limits are 10 s and 2048 MB.
#include "fuzz_support.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace {

using Steady = std::chrono::steady_clock;

std::atomic<Steady::rep> inputStart{0}; // when the running input started; 0 between inputs
std::atomic<std::uint64_t> inputNumber{0};
pthread_t fuzzingThread;

long long flagValue(int argc, char** argv, const char* name, long long fallback)
{
    const size_t length = std::strlen(name);
    long long value = fallback;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, length) == 0)
            value = std::atoll(argv[i] + length);
    return value > 0 ? value : fallback;
}

long long residentMb()
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    long long resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

[[noreturn]] void stop(const char* what, long long value, long long limit)
{
    std::fprintf(stderr, "==%d== finding: %s: %lld, the limit is %lld (fuzz watchdog)\n", int(getpid()), what, value, limit);
    std::abort();
}

void watch(std::chrono::seconds timeLimit, long long memoryLimitMb)
{
    std::uint64_t alarmed = 0; // the input that was sent the alarm
    Steady::time_point alarmedAt;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (const long long mb = residentMb(); mb > memoryLimitMb)
            stop("resident memory in MB", mb, memoryLimitMb);
        const Steady::rep start = inputStart.load();
        if (start == 0)
            continue;
        const Steady::time_point now = Steady::now();
        const auto running = now - Steady::time_point(Steady::duration(start));
        const std::uint64_t number = inputNumber.load();
        if (running < timeLimit + std::chrono::milliseconds(500))
            continue;
        if (alarmed != number) {
            alarmed = number;
            alarmedAt = now;
            pthread_kill(fuzzingThread, SIGALRM);
        } else if (now - alarmedAt > std::chrono::seconds(3)) {
            stop("seconds on one input", std::chrono::duration_cast<std::chrono::seconds>(running).count(), timeLimit.count());
        }
    }
}

} // namespace

namespace fuzz {
__attribute__((weak)) void initialize() {}
} // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzingThread = pthread_self();
    const std::chrono::seconds timeLimit(flagValue(*argc, *argv, "-timeout=", 10));
    const long long memoryLimitMb = flagValue(*argc, *argv, "-rss_limit_mb=", 2048);
    std::thread(watch, timeLimit, memoryLimitMb).detach();
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    inputNumber.fetch_add(1);
    inputStart.store(Steady::now().time_since_epoch().count());
    const int result = fuzz::testOne(data, size);
    inputStart.store(0);
    return result;
}
