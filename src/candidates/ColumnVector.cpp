#include "ColumnVector.h"

#include "RowBlocks.h"

void touchColumnPages(void* memory, size_t bytes)
{
    constexpr size_t kPage = 4096;
    volatile char* base = static_cast<char*>(memory);
    // A grain of a huge page, so that no two threads fault in the same one.
    RowBlocks::run(bytes / kPage, ColumnAllocator<char>::kHugePage / kPage, [&](size_t first, size_t end) {
        for (size_t page = first; page < end; ++page)
            base[page * kPage] = 0;
    });
}
