// The events file: the stream of changes replayed as the run applies it, one
// line for each cycle at which a change lies.
#include "events.h"

#include <cinttypes>
#include <cstdint>

bool write_events(const InputChanges &changes, std::FILE *out)
{
    ChangeCursor cursor(&changes);
    uint32_t inputs = 0, data_in = 0;
    // The cursor's end mark is the cycle 2^64-1, which no run reaches (its
    // cycles stay below the limit): changes there are left out as the run
    // leaves them.
    while (cursor.next_cycle() != UINT64_MAX) {
        const uint64_t cycle = cursor.next_cycle();
        cursor.apply_up_to(cycle, inputs, data_in);
        std::fprintf(out, "%" PRIu64 " %08" PRIx32 " %08" PRIx32 "\n", cycle, inputs, data_in);
    }
    return std::ferror(out) == 0;
}
