#pragma once

#include <cstdlib>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include <sys/mman.h>

// Memory for the large columns of a candidate table. A column of ten million rows
// is tens of megabytes; asking the system for it in huge pages (where it offers
// them) takes a few hundred page faults instead of tens of thousands, which is
// most of the cost of a fresh column.
// Columns freed by one step and asked for again by the next (a value column
// changing width, a table rebuilt, the first reasons after a build) reuse memory
// already in place instead of fresh pages that the system zeroes on first touch.
// A few are kept, by size, up to kMostBytes in all.
class SpareColumns {
public:
    static constexpr size_t kMostBytes = size_t(40) << 20;

    static void* take(size_t bytes)
    {
        SpareColumns& s = instance();
        std::lock_guard lock(s.m_mutex);
        for (size_t i = 0; i < s.m_blocks.size(); ++i) {
            if (s.m_blocks[i].bytes != bytes)
                continue;
            void* p = s.m_blocks[i].memory;
            s.m_blocks.erase(s.m_blocks.begin() + std::ptrdiff_t(i));
            s.m_held -= bytes;
            return p;
        }
        return nullptr;
    }
    static bool keep(void* memory, size_t bytes) noexcept
    {
        SpareColumns& s = instance();
        std::lock_guard lock(s.m_mutex);
        if (s.m_held + bytes > kMostBytes || s.m_blocks.size() == s.m_blocks.capacity())
            return false;
        s.m_blocks.push_back({memory, bytes});
        s.m_held += bytes;
        return true;
    }

private:
    struct Block {
        void* memory;
        size_t bytes;
    };
    SpareColumns() { m_blocks.reserve(8); }
    // Never destroyed: columns of tables held in statics are freed after it would be.
    static SpareColumns& instance()
    {
        static SpareColumns* spare = new SpareColumns;
        return *spare;
    }
    std::mutex m_mutex;
    std::vector<Block> m_blocks;
    size_t m_held = 0;
};

// Said around the making of a column that is written whole at once (a fill, a
// reshape for a pass, a widening, a column read back): fresh memory it takes is
// touched a page at a time by every core first. Fresh pages cost the system a
// fault each, and most of a fresh column's first write is those faults when one
// thread takes them all. Columns that grow a row at a time are not touched
// ahead, so that memory they may never use is not taken.
class WholeColumnWrite {
public:
    WholeColumnWrite() { ++depth(); }
    ~WholeColumnWrite() { --depth(); }
    WholeColumnWrite(const WholeColumnWrite&) = delete;
    WholeColumnWrite& operator=(const WholeColumnWrite&) = delete;
    static bool active() { return depth() > 0; }

private:
    static int& depth()
    {
        static thread_local int d = 0;
        return d;
    }
};

// Touches every page of the `bytes` at `memory`, on every core.
void touchColumnPages(void* memory, size_t bytes);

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
        if (void* spare = SpareColumns::take(rounded))
            return static_cast<T*>(spare);
        void* p = std::aligned_alloc(kHugePage, rounded);
        if (!p)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        madvise(p, rounded, MADV_HUGEPAGE);
#endif
        if (WholeColumnWrite::active())
            touchColumnPages(p, bytes);
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < kHugePage)
            std::allocator<T>().deallocate(p, n);
        else if (!SpareColumns::keep(p, (bytes + kHugePage - 1) & ~(kHugePage - 1)))
            std::free(p);
    }
    template <class U> bool operator==(const ColumnAllocator<U>&) const noexcept { return true; }
};

template <class T> using ColumnVector = std::vector<T, ColumnAllocator<T>>;
