// Reading the inputs file: blocks of whole lines, each block read by one
// reader of lines, or, where the block is large and the machine has cores to
// spare, cut into pieces at line ends that readers of their own read side by
// side, then joined in order. Joined in order, the pieces give what one
// reader gives: the same changes, and the same first bad line.
#include "inputs.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "diag.h"
#include "input_lines.h"
#include "line_blocks.h"

namespace {

constexpr size_t piece_size = size_t{1} << 20; // the least a piece is worth a thread for

// The readers that read side by side: one per core, at most 8.
unsigned reader_count()
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

// One piece of a block, read by a reader of its own.
struct Piece {
    const char *begin, *end;
    InputChanges *changes; // one of FileReader::spare, reused from block to block
    std::unique_ptr<InputLines> lines;
    bool ok = true;
};

// [BEGIN, END) cut into N pieces at line ends.
std::vector<Piece> pieces_of(const char *begin, const char *end, unsigned n)
{
    std::vector<Piece> pieces(n);
    const size_t size = static_cast<size_t>(end - begin);
    const char *from = begin;
    for (unsigned k = 0; k < n; ++k) {
        const char *to = k + 1 == n ? end : begin + size * (k + 1) / n;
        while (to < end && to > from && to[-1] != '\n')
            ++to;
        pieces[k].begin = from;
        pieces[k].end = std::max(from, to);
        from = pieces[k].end;
    }
    return pieces;
}

// The reader of the whole file: its own lines, and the pieces it joins.
struct FileReader {
    const Config &c;
    const Report &r;
    InputChanges &changes;
    InputLines all;
    std::string error;
    uint64_t error_line = 0;
    std::vector<InputChanges> spare; // the changes of the pieces, kept with their room

    FileReader(const Config &config, const Report &report, InputChanges &out)
        : c(config), r(report), changes(out), all(config, report, out)
    {
    }

    // The block [BEGIN, END); false at its first bad line.
    bool block(const char *begin, const char *end, unsigned readers)
    {
        if (readers < 2 || static_cast<size_t>(end - begin) < 2 * piece_size) {
            if (all.read(begin, end))
                return true;
            error = all.error;
            error_line = all.error_line;
            return false;
        }
        const unsigned n =
            static_cast<unsigned>(std::min<size_t>(readers, static_cast<size_t>(end - begin) / piece_size));
        std::vector<Piece> pieces = pieces_of(begin, end, n);
        std::vector<std::thread> threads;
        spare.resize(std::max<size_t>(spare.size(), n));
        for (size_t k = 0; k < n; ++k) {
            Piece &p = pieces[k];
            p.changes = &spare[k];
            p.changes->clear();
            // A change takes about 2 bytes, a line about 15: room for the changes of short lines.
            p.changes->reserve(static_cast<size_t>(p.end - p.begin) / 4);
            p.lines = std::make_unique<InputLines>(c, r, *p.changes);
            threads.emplace_back([&p] { p.ok = p.lines->read(p.begin, p.end); });
        }
        for (std::thread &t : threads)
            t.join();
        size_t bytes = 0;
        for (const Piece &p : pieces)
            bytes += p.changes->bytes().size();
        changes.reserve(bytes);
        for (Piece &p : pieces)
            if (!join(p))
                return false;
        return true;
    }

    // Piece P after what was read before it: its first cycle must not go
    // back, then its first bad line counts; else its changes follow.
    bool join(Piece &p)
    {
        const InputLines &l = *p.lines;
        const bool cycle_first = l.first_cycle_line != 0 && (p.ok || l.first_cycle_line <= l.error_line);
        if (cycle_first && l.first_cycle < all.last_cycle) {
            error = going_back(l.first_cycle, all.last_cycle);
            error_line = all.lines + l.first_cycle_line;
            return false;
        }
        if (!p.ok) {
            error = l.error;
            error_line = all.lines + l.error_line;
            return false;
        }
        changes.append(*p.changes);
        if (l.first_cycle_line != 0)
            all.last_cycle = l.last_cycle;
        all.lines += l.lines;
        return true;
    }
};

} // namespace

int read_inputs(const std::string &path, const Config &c, const Report &r, InputChanges &changes)
{
    const unsigned readers = reader_count();
    LineBlocks in(path, readers > 1 ? 2 * readers * piece_size : piece_size);
    if (!in.is_open()) {
        report_error(path, "cannot open the inputs file");
        return 2;
    }
    FileReader reader(c, r, changes);
    const char *begin = nullptr, *end = nullptr;
    while (in.next(begin, end))
        if (!reader.block(begin, end, readers)) {
            report_error(path + ":" + std::to_string(reader.error_line), reader.error);
            return 2;
        }
    if (in.failed()) {
        report_error(path, "cannot read the inputs file");
        return 2;
    }
    return 0;
}

std::string input_name(const Config &c, const Report &r, int n)
{
    for (const ReportEntry &e : r.entries)
        if (!e.initial && e.kind == "BRANCH_CONDITION" && alias_input(c, e) == n)
            return e.name;
    return "BR" + std::to_string(n);
}
