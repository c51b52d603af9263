/*
 * Counts failed conditions without ending the test, so one run can print several failures. CHECK
 * adds to a count shared by the whole program, and finish, called last, prints the verdict and
 * turns the count into the exit code: 1 after a failure, otherwise 0.
 */
#pragma once
// The console tests' one check: prints each failure with its line; main returns failures().

#include <cstdio>

inline int& failureCount()
{
    static int count = 0;
    return count;
}

// The do-while wrapper makes the macro a single statement, so it also works as an unbraced if
// branch.
#define CHECK(condition)                                                                      \
    do {                                                                                      \
        if (!(condition)) {                                                                   \
            std::printf("FAIL %s:%d: %s\n", __FILE__, __LINE__, #condition);                  \
            ++failureCount();                                                                 \
        }                                                                                     \
    } while (false)

inline int finish(const char* name)
{
    std::printf("%s: %s\n", name, failureCount() ? "FAILED" : "passed");
    std::fflush(stdout);
    return failureCount() ? 1 : 0;
}
