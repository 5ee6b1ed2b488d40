// read_image: the format from the content, the reader of that format, and
// the checks against the report that every format shares: an image must
// hold an instruction, and every address must lie in the instruction RAM.
#include "image.h"

#include <algorithm>
#include <cctype>

#include "diag.h"
#include "readers.h"

// Sorts an image file by its first line that is not blank, sends it to the matching reader, and
// refuses the result unless it holds instructions that fit the target's address range. A single
// file goes through read_records first, which hands .dat and .mif content back with status 3, so
// that read_image takes the same path as for a set of block files. check_words runs last, once the
// readers have filled the caller's Image. check_labels is a separate step after a successful read
// and only warns.
Format format_of(std::string_view line)
{
    line = trim_blanks(line);
    if (line.empty())
        return Format::empty;
    const char c = line[0];
    if (c == ':')
        return Format::intel_hex;
    if (c == 'S')
        return Format::srec;
    if (c == '@' || c == '/')
        return Format::dat;
    if (c == '-' || c == '%')
        return Format::mif;
    size_t n = 0;
    while (n < line.size() && (std::isalnum(static_cast<unsigned char>(line[n])) || line[n] == '_'))
        ++n;
    std::string word(line.substr(0, n));
    for (char &ch : word)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // The word is in upper case by now, so "width = 32;" gives WIDTH and .mif. A word of
    // hexadecimal digits and underscores, such as 00_ff, counts as .dat, while 12xyz matches
    // neither test and is unknown.
    if (word == "WIDTH" || word == "DEPTH" || word == "ADDRESS_RADIX" || word == "DATA_RADIX" ||
        word == "CONTENT")
        return Format::mif;
    if (n > 0 && word.find_first_not_of("0123456789ABCDEF_") == std::string::npos)
        return Format::dat;
    return Format::unknown;
}

namespace {

// The format of the file at PATH; the reader stays at its first line that
// is not blank (in FIRST). Reports a file that cannot be read; false then.
bool probe(const std::string &path, LineReader &in, std::string_view &first, Format &format)
{
    format = Format::empty;
    while (format == Format::empty && in.next(first))
        format = format_of(first);
    // This test comes first because a file that did not open or failed to read can also leave the
    // format empty, and would then be reported as an empty image.
    if (!in.is_open() || in.failed()) {
        report_error(path, "cannot read the image");
        return false;
    }
    if (format == Format::unknown) {
        report_error(file_line(path, in.line_number()), "not an Intel HEX, S-record, .dat or .mif image");
        return false;
    }
    if (format == Format::empty) {
        report_error(file_line(path, std::max(in.line_number(), 1)), "the image is empty");
        return false;
    }
    return true;
}

// An Intel HEX or S-record file of words of IMAGE_BITS.
int read_records(const std::string &path, int image_bits, Image &out)
{
    LineReader in(path);
    std::string_view first;
    Format format;
    if (!probe(path, in, first, format))
        return 1;
    if (format == Format::dat || format == Format::mif)
        return 3; // read as the file of one RAM block
    const unsigned word_bytes = image_bits == 16 ? 2 : image_bits == 32 ? 4 : image_bits == 64 ? 8 : 0;
    // Shifting a 64-bit value by 64 is undefined, so eight bytes take the full mask directly; two
    // bytes give (1 << 16) - 1 = 0xffff.
    out.held = word_bytes == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * word_bytes)) - 1;
    WordAssembler sink(word_bytes);
    // first points into the reader's buffer, so it is valid only until the next call of in.next().
    const int status =
        format == Format::srec ? read_srec(path, in, first, sink) : read_intel_hex(path, in, first, sink);
    if (status != 0)
        return status;
    out.lines = static_cast<uint32_t>(in.line_number());
    return sink.finish(path, out);
}

// Every address below 2 to the power SYSTEM_WIDTH, and at least one word.
int check_words(const Image &img, int system_width)
{
    if (img.words.empty()) {
        report_error(file_line(img.file, static_cast<int>(std::max<uint32_t>(img.lines, 1))),
                     "the image holds no instruction: it has no data record");
        return 1;
    }
    // Addresses have 32 bits, so a width of 32 admits all of them. A width of 10 gives a depth of
    // 1024: 0x3ff passes and 0x400 is refused.
    if (system_width >= 32)
        return 0;
    const uint64_t depth = uint64_t{1} << system_width;
    for (const ImageWord &w : img.words)
        if (w.address >= depth) {
            report_error(file_line(img.file, static_cast<int>(w.line)),
                         "the instruction address 0x" + hex(w.address) +
                             " lies beyond the instruction RAM of " + std::to_string(depth) +
                             " words (__system_width " + std::to_string(system_width) + ")");
            return 1;
        }
    return 0;
}

} // namespace

int read_image(const std::vector<std::string> &paths, const ImageShape &shape, Image &out)
{
    for (size_t f = 0; f < paths.size(); ++f)
        out.source += (f > 0 ? " " : "") + paths[f];
    // PATHS must hold at least one name; main checks the argument count before it calls.
    out.file = paths[0];
    int status = 0;
    if (paths.size() == 1)
        status = read_records(paths[0], shape.image_bits, out);
    if (paths.size() > 1 || status == 3) {
        bool blocks = true;
        for (size_t f = 0; f < paths.size(); ++f) {
            LineReader in(paths[f]);
            std::string_view first;
            Format format;
            if (!probe(paths[f], in, first, format))
                return 1;
            blocks = blocks && (format == Format::dat || format == Format::mif);
            // A lone file gets here only after read_records found .dat or .mif, so a mixed set can
            // show up from the second file on, when the first has been judged too.
            if (f > 0 && !blocks) {
                report_error(paths[f], "only the .dat files of several RAM blocks make one image together");
                return 2;
            }
        }
        out.held = 0;
        status = read_blocks(paths, shape.blocks, out);
    }
    if (status != 0)
        return status;
    return check_words(out, shape.system_width);
}

void check_labels(const Report &r, const Image &img)
{
    std::vector<uint32_t> held;
    held.reserve(img.words.size());
    for (const ImageWord &w : img.words)
        held.push_back(w.address);
    // The words stand in record order, which need not be ascending, and binary_search needs sorted
    // input.
    std::sort(held.begin(), held.end());
    auto holds = [&](uint64_t a) {
        return a <= UINT32_MAX && std::binary_search(held.begin(), held.end(), a);
    };
    const ReportEntry *first = nullptr;
    int more = 0;
    for (const ReportEntry &e : r.entries) {
        const auto address = static_cast<uint32_t>(e.value);
        // A label right behind an instruction is accepted: with words at 0 to 9, a label at 10
        // passes and one at 11 is counted. The test for address > 0 keeps address - 1 from
        // wrapping to 0xffffffff.
        if (e.kind != "LABEL" || holds(address) || (address > 0 && holds(address - 1u)))
            continue;
        if (first == nullptr)
            first = &e;
        else
            ++more;
    }
    if (first == nullptr)
        return;
    std::string also =
        more == 0 ? "" : " (and " + std::to_string(more) + " more label" + (more == 1 ? "" : "s") + ")";
    report_warning(file_line(r.path, first->line),
                   "the label " + first->name + " is at 0x" + hex(static_cast<uint32_t>(first->value)) +
                       ", where the image holds no instruction" + also + ": is the report from another run?");
}
