#include "CpuDispatch.h"

#include <atomic>

namespace CpuDispatch {

namespace {

bool detect()
{
#ifdef ORVANE_AVX2_BUILD
    // The check of AVX2 includes the system's saving of the wide registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi")
           && __builtin_cpu_supports("bmi2");
#else
    return false;
#endif
}

std::atomic<bool>& enabled()
{
    static std::atomic<bool> on{processorHasAvx2()};
    return on;
}

} // namespace

bool processorHasAvx2()
{
    static const bool has = detect();
    return has;
}

bool avx2()
{
    return enabled().load(std::memory_order_relaxed);
}

void allowAvx2(bool allowed)
{
    enabled().store(allowed && processorHasAvx2(), std::memory_order_relaxed);
}

} // namespace CpuDispatch
