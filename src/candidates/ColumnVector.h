#pragma once

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <sys/mman.h>

// Memory for the large columns of a candidate table. A column of ten million rows
// is tens of megabytes; asking the system for it in huge pages (where it offers
// them) takes a few hundred page faults instead of tens of thousands, which is
// most of the cost of a fresh column.
template <class T> struct ColumnAllocator {
    using value_type = T;
    static constexpr size_t kHugePage = size_t(2) << 20;

    ColumnAllocator() = default;
    template <class U> ColumnAllocator(const ColumnAllocator<U>&) noexcept {}

    T* allocate(size_t n)
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < kHugePage)
            return std::allocator<T>().allocate(n);
        const size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
        void* p = std::aligned_alloc(kHugePage, rounded);
        if (!p)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        madvise(p, rounded, MADV_HUGEPAGE);
#endif
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept
    {
        if (n * sizeof(T) < kHugePage)
            std::allocator<T>().deallocate(p, n);
        else
            std::free(p);
    }
    template <class U> bool operator==(const ColumnAllocator<U>&) const noexcept { return true; }
};

template <class T> using ColumnVector = std::vector<T, ColumnAllocator<T>>;
