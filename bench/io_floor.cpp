// The I/O floor of one seqc run: the time it takes only to read the sources
// twice (seqc's two passes) and to write the bytes that seqc wrote, into as
// many files, from memory.
//
//   io_floor REPS OUTDIR SOURCE... -- WRITTEN...
//
// WRITTEN are the files of a seqc run; their contents are loaded first (not
// timed). Each of REPS runs deletes the copies in OUTDIR (not timed), then
// reads every SOURCE twice and writes every file's bytes to OUTDIR under its
// own name, in blocks of 1 MB. Prints the fastest run in seconds.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Written {
    std::string name; // base name
    std::string bytes;
};

bool load(const char *path, std::string &out)
{
    std::FILE *f = std::fopen(path, "rb");
    if (!f)
        return false;
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    std::fclose(f);
    return true;
}

// Read PATH to its end and throw the bytes away; the number of bytes read.
size_t read_through(const char *path, std::vector<char> &buf)
{
    std::FILE *f = std::fopen(path, "rb");
    if (!f)
        return 0;
    size_t total = 0, n;
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0)
        total += n;
    std::fclose(f);
    return total;
}

bool write_all(const std::string &path, const std::string &bytes)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::setvbuf(f, nullptr, _IONBF, 0);
    const size_t block = 1 << 20;
    bool ok = true;
    for (size_t at = 0; at < bytes.size() && ok; at += block) {
        size_t n = bytes.size() - at < block ? bytes.size() - at : block;
        ok = std::fwrite(bytes.data() + at, 1, n, f) == n;
    }
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s REPS OUTDIR SOURCE... -- WRITTEN...\n", argv[0]);
        return 2;
    }
    const int reps = std::atoi(argv[1]);
    const std::string outdir = argv[2];
    std::vector<const char *> sources;
    std::vector<Written> written;
    int i = 3;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        sources.push_back(argv[i]);
    for (++i; i < argc; ++i) {
        Written w;
        const char *slash = std::strrchr(argv[i], '/');
        w.name = slash ? slash + 1 : argv[i];
        if (!load(argv[i], w.bytes)) {
            std::fprintf(stderr, "io_floor: cannot read %s\n", argv[i]);
            return 1;
        }
        written.push_back(std::move(w));
    }
    std::vector<char> buf(1 << 16);
    double best = 1e30;
    for (int r = 0; r < reps; ++r) {
        for (const Written &w : written)
            unlink((outdir + "/" + w.name).c_str());
        auto t0 = std::chrono::steady_clock::now();
        for (int pass = 0; pass < 2; ++pass)
            for (const char *s : sources)
                read_through(s, buf);
        for (const Written &w : written)
            if (!write_all(outdir + "/" + w.name, w.bytes)) {
                std::fprintf(stderr, "io_floor: cannot write %s\n", w.name.c_str());
                return 1;
            }
        auto t1 = std::chrono::steady_clock::now();
        double s = std::chrono::duration<double>(t1 - t0).count();
        if (s < best)
            best = s;
    }
    std::printf("%.4f\n", best);
    return 0;
}
