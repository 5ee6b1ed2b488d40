// read_image: every file opened once and its format found from its first
// line, the reader of that format going on from there, and what every
// format shares: an image must hold an instruction, an address beyond the
// instruction RAM is refused as soon as a reader meets it, and a file
// without its end record is read with a warning.
#include "image.h"

#include <algorithm>
#include <cctype>

#include "diag.h"
#include "readers.h"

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
    if (word == "WIDTH" || word == "DEPTH" || word == "ADDRESS_RADIX" || word == "DATA_RADIX" ||
        word == "CONTENT")
        return Format::mif;
    if (n > 0 && word.find_first_not_of("0123456789ABCDEF_") == std::string::npos)
        return Format::dat;
    return Format::unknown;
}

std::string beyond_ram(uint64_t address, int system_width)
{
    return "the instruction address 0x" + hex(address) + " lies beyond the instruction RAM of " +
           std::to_string(uint64_t{1} << system_width) + " words (__system_width " +
           std::to_string(system_width) + ")";
}

namespace {

// The format of the file that IN reads (at PATH); the reader stays at its
// first line that is not blank (in FIRST). Status 1 after the message for a
// file that cannot be read, is empty or is no image.
int probe(const std::string &path, LineReader &in, std::string_view &first, Format &format)
{
    format = Format::empty;
    while (format == Format::empty && in.next(first))
        format = format_of(first);
    if (!in.is_open() || in.failed()) {
        report_error(path, "cannot read the image");
        return 1;
    }
    if (format == Format::unknown) {
        report_error(file_line(path, in.line_number()), "not an Intel HEX, S-record, .dat or .mif image");
        return 1;
    }
    if (format == Format::empty) {
        report_error(file_line(path, std::max<uint64_t>(in.line_number(), 1)), "the image is empty");
        return 1;
    }
    return 0;
}

// An Intel HEX or S-record file of words of shape.image_bits, from its first line.
int read_records(BlockFile &file, const Config &shape, Image &out)
{
    const int bits = shape.image_bits;
    const unsigned word_bytes = bits == 16 ? 2 : bits == 32 ? 4 : bits == 64 ? 8 : 0;
    out.held = word_bytes == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * word_bytes)) - 1;
    WordAssembler sink(word_bytes, shape.system_width);
    bool ended = false;
    const int status = file.format == Format::srec
                           ? read_srec(file.path, *file.in, file.first, sink, ended)
                           : read_intel_hex(file.path, *file.in, file.first, sink, ended);
    if (status != 0)
        return status;
    out.unended = !ended;
    out.lines = file.in->line_number();
    return sink.finish(file.path, out);
}

// Open and probe every file once; the readers go on from where the probe
// stopped. Status 1 or 2 as read_image, else 0.
int open_images(const std::vector<std::string> &paths, std::vector<BlockFile> &files)
{
    bool blocks = true;
    for (const std::string &path : paths) {
        BlockFile f{path, std::make_unique<LineReader>(path), {}, Format::empty};
        if (int status = probe(path, *f.in, f.first, f.format); status != 0)
            return status;
        blocks = blocks && (f.format == Format::dat || f.format == Format::mif);
        if (!files.empty() && !blocks) {
            report_error(path, "only the .dat files of several RAM blocks make one image together");
            return 2;
        }
        files.push_back(std::move(f));
    }
    return 0;
}

} // namespace

int read_image(const std::vector<std::string> &paths, const Config &shape, Image &out)
{
    for (size_t f = 0; f < paths.size(); ++f)
        out.source += (f > 0 ? " " : "") + paths[f];
    out.file = paths[0];
    std::vector<BlockFile> files;
    if (int status = open_images(paths, files); status != 0)
        return status;
    const Format format = files[0].format;
    const int status = format == Format::intel_hex || format == Format::srec
                           ? read_records(files[0], shape, out)
                           : read_blocks(files, shape, out);
    if (status != 0)
        return status;
    if (out.words.empty()) {
        report_error(file_line(out.file, std::max<uint64_t>(out.lines, 1)),
                     "the image holds no instruction: it has no data record");
        return 1;
    }
    if (out.unended)
        report_warning(out.file, "the image has no end record; it may be cut short");
    return 0;
}

void check_labels(const Report &r, const Image &img)
{
    std::vector<uint32_t> held;
    held.reserve(img.words.size());
    for (const ImageWord &w : img.words)
        held.push_back(w.address);
    std::sort(held.begin(), held.end());
    auto holds = [&](uint64_t a) {
        return a <= UINT32_MAX && std::binary_search(held.begin(), held.end(), a);
    };
    const uint64_t last = held.empty() ? 0 : held.back();
    const ReportEntry *first = nullptr;
    int more = 0;
    for (const ReportEntry &e : r.entries) {
        const auto address = static_cast<uint32_t>(e.value);
        if (e.kind != "LABEL" || holds(address) || (address > 0 && holds(address - 1u)) ||
            (img.unended && address > last))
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
