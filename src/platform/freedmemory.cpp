#include "freedmemory.h"

#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace FreedMemory {

void keepLargeBlocksApart()
{
#ifdef __GLIBC__
    // glibc, once a large block has been freed, moves its threshold for mapping blocks of their
    // own above it and from then on serves pictures from its heaps, where the freed space stays
    // resident. A fixed threshold keeps them apart.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void returnSoon()
{
#ifdef __GLIBC__
    static bool pending = false;
    if (pending)
        return;
    pending = true;
    QTimer::singleShot(0, [] {
        pending = false;
        // The small blocks a screen leaves behind (its items, text, model copies) free pages in
        // the middle of the heaps, which only a trim gives back.
        malloc_trim(0);
    });
#endif
}

} // namespace FreedMemory
