// The program as the sequencer will run it: which addresses hold an
// instruction, where it starts, and where its jumps lead. A word is read as
// the sequencer decodes it (decode_word, shared with seqsim and seqdis), so a
// jump is an instruction whose next address the sequencer takes from the data
// field, whatever its statement said once its codes were cut to their fields.
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "driver/diagnostics.h"
#include "driver/symtab.h"
#include "output/output.h"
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

// A jump whose target held no instruction when the jump was written.
struct PendingJump {
    Place where;
    uint32_t target;
};

std::optional<Place> first_instruction; // where the first instruction written stands
std::vector<PendingJump> pending_jumps; // in the order the jumps were written
std::optional<DecodeConfig> decoding;   // how the sequencer reads the words of this run

// The sequencer's reading of a word with the configuration the preprocessor
// pass left: the widths and codes, __dataout_bits, the codes of BR0 to BR31.
DecodeConfig decoding_of_this_run()
{
    Target t{};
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
    int32_t inputs[32];
    for (int n = 0; n < 32; ++n)
        inputs[n] = branch_input_entry(n).value;
    return decode_config(t, config(Cfg::dataout_bits), inputs);
}

} // namespace

bool program_take_address(int32_t address)
{
    return used_addresses.take(static_cast<uint32_t>(address));
}

void program_note_instruction(const CodeRecord &code)
{
    const Place here{diag_current_file(), code.line};
    if (!first_instruction) {
        first_instruction = here;
        decoding = decoding_of_this_run(); // the configuration is final in the compile pass
    }
    const Decoded d = decode_word(*decoding, pack_word(code));
    if (d.source == NextPc::data && !used_addresses.holds(d.op_data)) [[unlikely]]
        pending_jumps.push_back(PendingJump{here, d.op_data});
}

void check_program_as_run()
{
    if (first_instruction && !used_addresses.holds(0))
        diag_warning(first_instruction->file, first_instruction->line,
                     "the sequencer starts at 0x0, which holds no instruction");
    for (const PendingJump &j : pending_jumps)
        if (!used_addresses.holds(j.target) && diag_count_warning())
            diag_warning_line(j.where.file, j.where.line,
                              "the jump target " + address_text(static_cast<int32_t>(j.target)) +
                                  " holds no instruction");
}
