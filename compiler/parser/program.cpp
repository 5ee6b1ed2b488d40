// The program as the sequencer will run it: which addresses hold an
// instruction, where it starts, and where its jumps lead. A word is read as
// the sequencer decodes it (decode_word, shared with seqsim and seqdis), so a
// jump is an instruction whose next address the sequencer takes from the data
// field, whatever its statement said once its codes were cut to their fields.
#include <cstdint>
#include <deque>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "driver/diagnostics.h"
#include "driver/symtab.h"
#include "parser/code.h"
#include "parser/parser.h"
#include "sequencer.h"

namespace {

// Addresses that hold an instruction, as runs [first, last + 1).
class UsedAddresses {
public:
    // Record ADDRESS; false when it was taken before.
    bool take(int64_t address)
    {
        if (!runs_.empty() && address == open_->second) {
            open_->second++;
            merge_next();
            return true;
        }
        if (holds(address))
            return false;
        open_ = runs_.emplace_hint(runs_.upper_bound(address), address, address + 1);
        merge_next();
        return true;
    }

    bool holds(int64_t address) const
    {
        auto after = runs_.upper_bound(address);
        return after != runs_.begin() && address < std::prev(after)->second;
    }

private:
    // Join the open run with the one that starts where it ends.
    void merge_next()
    {
        auto next = std::next(open_);
        if (next != runs_.end() && next->first == open_->second) {
            open_->second = next->second;
            runs_.erase(next);
        }
    }

    std::map<int64_t, int64_t> runs_;
    std::map<int64_t, int64_t>::iterator open_;
};

UsedAddresses used_addresses;

struct Place {
    const char *file;
    int64_t line;
};

// A jump whose target held no instruction when the jump was written: 16
// bytes, for a program that may hold millions of them.
struct PendingJump {
    int64_t line;
    uint32_t file; // its place in jump_files
    uint32_t target;
};

std::optional<Place> first_instruction; // where the first instruction written stands
std::deque<PendingJump> pending_jumps;  // in the order the jumps were written
std::vector<const char *> jump_files;   // the input files of the pending jumps, in order

uint32_t jump_file(const char *file)
{
    if (jump_files.empty() || jump_files.back() != file)
        jump_files.push_back(file);
    return static_cast<uint32_t>(jump_files.size() - 1);
}
std::optional<Config> decoding; // how the sequencer reads the words of this run

// Where the sequencer takes its next address from depends on the addgen field
// alone: each value of a field of up to 16 bits is decoded once, as a word
// that holds only that field.
constexpr int remembered_addgen_bits = 16;
std::vector<int8_t> source_by_addgen; // NextPc by addgen value; -1 not decoded yet

// The sequencer's reading of a word with the configuration the preprocessor
// pass left: the widths and codes, __dataout_bits, the stack depth, the codes
// of BR0 to BR31.
Config decoding_of_this_run()
{
    Config t{};
    t.addgen_width = config(Cfg::opcode_addgen_width);
    t.branch_width = config(Cfg::opcode_branch_width);
    t.creg_width = config(Cfg::opcode_creg_width);
    t.stack_width = config(Cfg::opcode_stack_width);
    t.system_width = config(Cfg::system_width);
    t.data_width = config(Cfg::opcode_data_width);
    t.creg_nop = config(Cfg::opcode_creg_nop);
    t.creg_dec = config(Cfg::opcode_creg_dec);
    t.creg_decn = config(Cfg::opcode_creg_decn);
    t.creg_load_data = config(Cfg::opcode_creg_load_data);
    t.creg_load_edata = config(Cfg::opcode_creg_load_edata);
    t.creg_load_stack = config(Cfg::opcode_creg_load_stack);
    t.stack_nop = config(Cfg::opcode_stack_nop);
    t.stack_pop = config(Cfg::opcode_stack_pop);
    t.stack_push_address = config(Cfg::opcode_stack_push_address);
    t.stack_push_creg = config(Cfg::opcode_stack_push_creg);
    t.stack_push_data = config(Cfg::opcode_stack_push_data);
    t.stack_push_edata = config(Cfg::opcode_stack_push_edata);
    t.addgen_continue = config(Cfg::opcode_addgen_continue);
    t.addgen_data = config(Cfg::opcode_addgen_data);
    t.addgen_stack = config(Cfg::opcode_addgen_stack);
    t.addgen_edata = config(Cfg::opcode_addgen_edata);
    t.addgen_wait = config(Cfg::opcode_addgen_wait);
    t.addgen_wait_creg = config(Cfg::opcode_addgen_wait_creg);
    t.branch_default_pass = config(Cfg::opcode_branch_default_pass);
    t.branch_creg_zero = config(Cfg::opcode_branch_creg_zero);
    t.branch_negate = config(Cfg::opcode_branch_negate);
    t.image_bits = config(Cfg::iram_slave_data_width);
    t.blocks = config(Cfg::n_8bit_ram_chunks);
    t.dataout_bits = config(Cfg::dataout_bits);
    t.stack_depth = config(Cfg::stack_depth);
    for (int n = 0; n < 32; ++n)
        t.input[n] = branch_input_entry(n).value;
    complete_config(t);
    return t;
}

// Whether the sequencer jumps to the data field with WORD (when its test passes).
bool jumps_to_data(uint64_t word)
{
    const int width = decoding->addgen_width;
    if (width > remembered_addgen_bits)
        return decode_word(*decoding, word).source == NextPc::data;
    if (source_by_addgen.empty())
        source_by_addgen.assign(size_t{1} << width, -1);
    const uint64_t addgen = word & ((uint64_t{1} << width) - 1);
    int8_t &source = source_by_addgen[addgen];
    if (source < 0)
        source = static_cast<int8_t>(decode_word(*decoding, addgen).source);
    return source == static_cast<int8_t>(NextPc::data);
}

} // namespace

bool program_take_address(int32_t address)
{
    return used_addresses.take(static_cast<uint32_t>(address));
}

void program_note_instruction(const CodeRecord &code, uint64_t word)
{
    const Place here{diag_current_file(), code.line};
    if (!first_instruction) {
        first_instruction = here;
        decoding = decoding_of_this_run(); // the configuration is final in the compile pass
    }
    if (!jumps_to_data(word))
        return;
    // The W bits at the data field's place, where the sequencer reads op_data.
    const uint32_t target = static_cast<uint32_t>((word >> decoding->first_data) & decoding->address_mask);
    if (!used_addresses.holds(target)) [[unlikely]]
        pending_jumps.push_back(PendingJump{here.line, jump_file(here.file), target});
}

void check_program_as_run()
{
    if (first_instruction && !used_addresses.holds(0))
        diag_warning(first_instruction->file, first_instruction->line,
                     "the sequencer starts at 0x0, which holds no instruction");
    for (const PendingJump &j : pending_jumps)
        if (!used_addresses.holds(j.target) && diag_count_warning())
            diag_warning_line(jump_files[j.file], j.line,
                              "the jump target " + address_text(static_cast<int32_t>(j.target)) +
                                  " holds no instruction");
}
