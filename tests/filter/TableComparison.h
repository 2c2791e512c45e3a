#pragma once

// Shared by the tests that run one step two ways (on one core and on every core,
// in the baseline and in the AVX2 build of the hot loops) and compare the tables.

#include <string>

#include <gtest/gtest.h>

#include "candidates/CandidateTable.h"
#include "candidates/CpuDispatch.h"
#include "candidates/RowBlocks.h"

namespace TableComparison {

// The passes' thread count while it lives.
class Threads {
public:
    explicit Threads(int n)
        : m_before(RowBlocks::threadCount())
    {
        RowBlocks::setThreadCount(n);
    }
    ~Threads() { RowBlocks::setThreadCount(m_before); }

private:
    int m_before;
};

// The baseline build of the hot loops while it lives.
class BaselineBuild {
public:
    BaselineBuild() { CpuDispatch::allowAvx2(false); }
    ~BaselineBuild() { CpuDispatch::allowAvx2(true); }
};

// Column by column, row by row (reason and text ids as texts).
inline void expectSameRows(const CandidateTable& a, const CandidateTable& b, const std::string& what)
{
    ASSERT_EQ(a.rowCount(), b.rowCount()) << what;
    size_t differing = 0, first = a.rowCount();
    for (size_t r = 0; r < a.rowCount(); ++r) {
        const bool same = a.canshu(r) == b.canshu(r) && a.errnum(r) == b.errnum(r) && a.unslt(r) == b.unslt(r)
                          && a.preunslt(r) == b.preunslt(r)
                          && a.dict().text(a.fliterId(r)) == b.dict().text(b.fliterId(r))
                          && a.dict().text(a.numstringId(r)) == b.dict().text(b.numstringId(r));
        if (!same && differing++ == 0)
            first = r;
    }
    EXPECT_EQ(differing, 0u) << what << ", first at row " << first;
    EXPECT_EQ(a.countingSteps().size(), b.countingSteps().size()) << what;
    EXPECT_EQ(a.numstringDigitKey(), b.numstringDigitKey()) << what;
}

template <class Step> void expectSameOnOneAndEveryCore(const CandidateTable& start, Step&& step, const std::string& what)
{
    CandidateTable one = start, every = start;
    {
        Threads t(1);
        step(one);
    }
    {
        Threads t(8);
        step(every);
    }
    expectSameRows(one, every, what);
}

// The caller skips where the processor has no AVX2 build.
template <class Step> void expectSameInBothBuilds(const CandidateTable& start, Step&& step, const std::string& what)
{
    CandidateTable baseline = start, wide = start;
    {
        BaselineBuild b;
        step(baseline);
    }
    step(wide);
    expectSameRows(baseline, wide, what);
}

} // namespace TableComparison
