// The one table of names of seqc: configuration, branch inputs, reserved
// words, and every name the source introduces.
#pragma once
#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>

struct SymbolEntry {
    const char *name; // the symbol's name; null marks a free entry
    int32_t value;    // meaning depends on type
    int32_t type;     // type code, see below
};

// Type codes. BRANCH_CONDITION (282), ADR_LABEL (290), SYSTEM_SYMBOL (291) and
// PROJECT_NAME (293) are the parser's token codes of the same names.
enum : int32_t {
    UNINITIALIZED = 0,
    RESERVED_WORD = 4,
    INITIALIZED_VARIABLE = 5,
};

constexpr int SYMTAB_SIZE = 4000;
constexpr int SYMTAB_INITIAL = 92;

extern SymbolEntry symtab[SYMTAB_SIZE]; // table order: initial entries, then names in order of first lookup

// Find the entry of NAME or enter it (value 0, type 0). On a full table report
// "Too many symbols" and take the action given to symtab_init, which ends the
// run. symtab_init() has run.
SymbolEntry *symlook(std::string_view name);

// Whether SYM is a configuration symbol: a "__" name of the initial table.
bool is_configuration_symbol(const SymbolEntry *sym);

// The label, variable or configuration symbol nearest to SYM's name (never
// SYM itself): at most 2 edits and fewer than the name's length, the first
// in table order on a tie; null when there is none.
const SymbolEntry *nearest_symbol(const SymbolEntry *sym);

// Write the symbol report "BASE_symbols.txt". Return 0 on success, 1 if it
// cannot be written. symtab_init() has run.
int print_symbols(const std::string &base);

// The configuration symbols that the compiler reads. Their entries are made at
// start-up and never move, so each is found by its fixed place; the value is
// read from the table at every use, never copied.
//
// What the values are once the preprocessor pass has ended without errors,
// the only case in which the compile pass and the writers run: the field
// widths (__opcode_{addgen,branch,creg,stack,data}_width) and __system_width
// 0 to 32, the five below out (all but the data width) summing to less than
// 64; __n_8bit_ram_chunks 0 to 8; __iram_slave_data_width 16, 32 or 64. The
// preprocessor pass checks every line that gives such a symbol a value (a
// label, variable, alias or branch code of its name too), and only that pass
// gives them values. The readers rely on it and assert it (width_of, placed,
// power_of_two, ram_blocks, image_word_bytes, mask_to_width, ...), so their
// shifts and tables need no limits of their own.
// clang-format off
enum class Cfg {
    system_width, dataout_bits, use_branch, use_stack, use_creg, use_edata,
    branch_input_bits, stack_depth,
    opcode_creg_width, opcode_creg_dec, opcode_creg_load_data, opcode_creg_load_edata,
    opcode_creg_load_stack, opcode_creg_decn, opcode_creg_nop,
    opcode_stack_width, opcode_stack_push_creg, opcode_stack_push_address, opcode_stack_pop,
    opcode_stack_nop, opcode_stack_push_data, opcode_stack_push_edata,
    opcode_branch_width, opcode_branch_negate, opcode_branch_onehot,
    opcode_branch_creg_zero, opcode_branch_default_pass,
    // BR0..BR31 stand between these two groups in the table
    opcode_addgen_width, opcode_addgen_continue, opcode_addgen_data, opcode_addgen_stack,
    opcode_addgen_edata, opcode_addgen_wait_creg, opcode_addgen_wait,
    opcode_data_width, opcode_length, n_8bit_ram_chunks, iram_slave_data_width,
};
// clang-format on

// Its entry, for messages that name the symbol. BR0 to BR31 stand between
// __opcode_branch_default_pass and __opcode_addgen_width.
inline SymbolEntry &config_entry(Cfg which)
{
    int k = static_cast<int>(which);
    return symtab[k <= static_cast<int>(Cfg::opcode_branch_default_pass) ? k : k + 32];
}

// The entry of branch input BRn (n 0 to 31), which the table holds right
// after __opcode_branch_default_pass.
inline SymbolEntry &branch_input_entry(int n)
{
    assert(n >= 0 && n < 32 && "the branch inputs are BR0 to BR31");
    return symtab[static_cast<int>(Cfg::opcode_branch_default_pass) + 1 + n];
}

// Current value of a configuration symbol.
inline int32_t config(Cfg which)
{
    return config_entry(which).value;
}

// Bytes per word of the Intel HEX and S-record images: 2, 4 or 8 for
// __iram_slave_data_width 16, 32 or 64.
inline unsigned image_word_bytes()
{
    const int32_t w = config(Cfg::iram_slave_data_width);
    assert((w == 16 || w == 32 || w == 64) && "__iram_slave_data_width is 16, 32 or 64");
    return static_cast<unsigned>(w) / 8;
}

// What a new name does to a full table after "Too many symbols": the
// driver's end of the run. It does not return.
using FullTableAction = void (*)();

// Fill the table with its 92 initial entries; a new name that finds the
// table full then calls WHEN_FULL (without one: the process ends with
// status 1). The driver calls it before the first pass, a unit test before
// it uses the table; nothing else fills it.
void symtab_init(FullTableAction when_full = nullptr);
