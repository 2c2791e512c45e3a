#pragma once

#include <type_traits>

// The hot loops of the passes are built twice: for any x86-64 processor (the
// build's baseline) and for processors with AVX2, which bring popcnt and BMI2
// along. A loop is written once, as a lambda marked ORVANE_LOOP_BODY that takes
// `wide` (std::true_type in the AVX2 build) and calls only inline code, and is
// run through CpuDispatch::run(), which picks the build once per call: a block
// or a range of rows, never a row. Pointers the loop writes through are copied
// into __restrict locals or passed to an inline kernel, so that it vectorises.
namespace CpuDispatch {

// Whether run() takes the AVX2 build: the processor and the system support it
// and it has not been switched off.
bool avx2();
// Whether the processor and the system support the AVX2 build at all.
bool processorHasAvx2();
// Tests switch the AVX2 build off to compare it with the baseline build on the
// same rows; switching it on takes effect only where the processor has it.
void allowAvx2(bool allowed);

} // namespace CpuDispatch

#if defined(__GNUC__) && defined(__x86_64__)
#define ORVANE_AVX2_BUILD 1
#define ORVANE_AVX2_TARGET __attribute__((target("avx2,popcnt,bmi,bmi2")))
#define ORVANE_LOOP_BODY __attribute__((always_inline))
#else
#define ORVANE_AVX2_TARGET
#define ORVANE_LOOP_BODY
#endif

namespace CpuDispatch {

#ifdef ORVANE_AVX2_BUILD
template <class F> ORVANE_AVX2_TARGET decltype(auto) runAvx2(F& body)
{
    return body(std::true_type());
}
#endif

template <class F> decltype(auto) run(F&& body)
{
#ifdef ORVANE_AVX2_BUILD
    if (avx2())
        return runAvx2(body);
#endif
    return body(std::false_type());
}

} // namespace CpuDispatch
