// The symbol table: a fixed array in table order, with a hash index from name
// to entry so that lookups do not walk the table.
#include "driver/symtab.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "driver/diagnostics.h"
#include "driver/errors.h"
#include "gram.tab.hh"

// Keeps symbols in one array whose front part is preloaded and whose rest fills in order of first
// lookup, while a separate hash index maps a name to its place. symtab_init must run before the
// first lookup because it empties both; seqc_main calls it once ahead of the two passes, so
// symbols from the preprocessor pass are still there in the compile pass. symlook finds or adds
// through find_slot and index_entry, which share the index. The spelling search and the final
// report walk the array itself, so their results follow table order.
SymbolEntry symtab[SYMTAB_SIZE];

namespace {

std::deque<std::string> owned_names;         // copies of the names added at run time
int used = 0;                                // entries in use, from the front
FullTableAction full_table_action = nullptr; // what symlook does with a new name when the table is full

// The hash index from name to place in symtab: open addressing, at most half
// full. A slot holds the place + 1, or 0 while it is empty.
constexpr uint32_t index_slots = 8192;
// The free half guarantees that every probe in find_slot meets an empty slot and ends, even when
// symtab is full.
static_assert(index_slots >= 2 * SYMTAB_SIZE);
int32_t name_index[index_slots];
uint32_t name_length[SYMTAB_SIZE]; // length of each entry's name, compared first

// FNV-1a of NAME.
uint32_t name_hash(std::string_view name)
{
    uint32_t h = 2166136261u;
    // The cast keeps bytes above 127 from being sign-extended into the upper bits of the hash. The
    // multiplication wraps modulo 2^32, as unsigned arithmetic does.
    for (char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// The slot that holds NAME, or the empty one where it belongs.
uint32_t find_slot(std::string_view name)
{
    // The mask replaces a modulo and works only while index_slots is a power of two.
    uint32_t slot = name_hash(name) & (index_slots - 1);
    for (;;) {
        // An empty slot gives -1, which must be tested before k is used as an index.
        const int32_t k = name_index[slot] - 1;
        if (k < 0 ||
            (name_length[k] == name.size() && std::memcmp(symtab[k].name, name.data(), name.size()) == 0))
            return slot;
        // Linear probing, wrapping from slot 8191 to 0. Stopping at the first empty slot proves
        // the name absent only because no slot is ever emptied on its own.
        slot = (slot + 1) & (index_slots - 1);
    }
}

// Enter entry K under its name.
void index_entry(int k)
{
    std::string_view name = symtab[k].name;
    // The entry's name must already be set in symtab, and its length is stored before the slot is
    // filled, since later probes compare that length first.
    name_length[k] = static_cast<uint32_t>(name.size());
    name_index[find_slot(name)] = k + 1;
}

// For a reserved word the value is its parser token, so creg and CREG both yield the token CREG.
struct Initial {
    const char *name;
    int32_t value;
    int32_t type;
};

// The pre-initialised entries, in table order. The Cfg enumeration follows
// the order of the system symbols here.
// clang-format off
const Initial initial_entries[SYMTAB_INITIAL] = {
    {"__system_width", 10, SYSTEM_SYMBOL},
    {"__dataout_bits", 8, SYSTEM_SYMBOL},
    {"__use_branch", 1, SYSTEM_SYMBOL},
    {"__use_stack", 1, SYSTEM_SYMBOL},
    {"__use_creg", 1, SYSTEM_SYMBOL},
    {"__use_edata", 1, SYSTEM_SYMBOL},
    {"__branch_input_bits", 6, SYSTEM_SYMBOL},
    {"__stack_depth", 5, SYSTEM_SYMBOL},
    {"__opcode_creg_width", 4, SYSTEM_SYMBOL},
    {"__opcode_creg_dec", 1, SYSTEM_SYMBOL},
    {"__opcode_creg_load_data", 4, SYSTEM_SYMBOL},
    {"__opcode_creg_load_edata", 6, SYSTEM_SYMBOL},
    {"__opcode_creg_load_stack", 7, SYSTEM_SYMBOL},
    {"__opcode_creg_decn", 8, SYSTEM_SYMBOL},
    {"__opcode_creg_nop", 0, SYSTEM_SYMBOL},
    {"__opcode_stack_width", 3, SYSTEM_SYMBOL},
    {"__opcode_stack_push_creg", 6, SYSTEM_SYMBOL},
    {"__opcode_stack_push_address", 2, SYSTEM_SYMBOL},
    {"__opcode_stack_pop", 1, SYSTEM_SYMBOL},
    {"__opcode_stack_nop", 0, SYSTEM_SYMBOL},
    {"__opcode_stack_push_data", 10, SYSTEM_SYMBOL},
    {"__opcode_stack_push_edata", 14, SYSTEM_SYMBOL},
    {"__opcode_branch_width", 4, SYSTEM_SYMBOL},
    {"__opcode_branch_negate", 8, SYSTEM_SYMBOL},
    {"__opcode_branch_onehot", 1, SYSTEM_SYMBOL},
    {"__opcode_branch_creg_zero", 1, SYSTEM_SYMBOL},
    {"__opcode_branch_default_pass", 0, SYSTEM_SYMBOL},
    {"BR0", 2, BRANCH_CONDITION},  {"BR1", 3, BRANCH_CONDITION},  {"BR2", 4, BRANCH_CONDITION},
    {"BR3", 5, BRANCH_CONDITION},  {"BR4", 6, BRANCH_CONDITION},  {"BR5", 7, BRANCH_CONDITION},
    {"BR6", 8, BRANCH_CONDITION},  {"BR7", 9, BRANCH_CONDITION},  {"BR8", 10, BRANCH_CONDITION},
    {"BR9", 11, BRANCH_CONDITION}, {"BR10", 12, BRANCH_CONDITION}, {"BR11", 13, BRANCH_CONDITION},
    {"BR12", 14, BRANCH_CONDITION}, {"BR13", 15, BRANCH_CONDITION}, {"BR14", 16, BRANCH_CONDITION},
    {"BR15", 17, BRANCH_CONDITION}, {"BR16", 18, BRANCH_CONDITION}, {"BR17", 19, BRANCH_CONDITION},
    {"BR18", 20, BRANCH_CONDITION}, {"BR19", 21, BRANCH_CONDITION}, {"BR20", 22, BRANCH_CONDITION},
    {"BR21", 23, BRANCH_CONDITION}, {"BR22", 24, BRANCH_CONDITION}, {"BR23", 25, BRANCH_CONDITION},
    {"BR24", 26, BRANCH_CONDITION}, {"BR25", 27, BRANCH_CONDITION}, {"BR26", 28, BRANCH_CONDITION},
    {"BR27", 29, BRANCH_CONDITION}, {"BR28", 30, BRANCH_CONDITION}, {"BR29", 31, BRANCH_CONDITION},
    {"BR30", 32, BRANCH_CONDITION}, {"BR31", 33, BRANCH_CONDITION},
    {"__opcode_addgen_width", 3, SYSTEM_SYMBOL},
    {"__opcode_addgen_continue", 0, SYSTEM_SYMBOL},
    {"__opcode_addgen_data", 2, SYSTEM_SYMBOL},
    {"__opcode_addgen_stack", 4, SYSTEM_SYMBOL},
    {"__opcode_addgen_edata", 6, SYSTEM_SYMBOL},
    {"__opcode_addgen_wait_creg", 1, SYSTEM_SYMBOL},
    {"__opcode_addgen_wait", 1, SYSTEM_SYMBOL},
    {"__opcode_data_width", 10, SYSTEM_SYMBOL},
    {"__opcode_length", 32, SYSTEM_SYMBOL},
    {"__n_8bit_ram_chunks", 4, SYSTEM_SYMBOL},
    {"__iram_slave_data_width", 32, SYSTEM_SYMBOL},
    {"__top_module_name", 0, PROJECT_NAME},
    {"continue", CONTINUE, RESERVED_WORD},
    {"default", DEFAULT, RESERVED_WORD},
    {"goto", GOTO, RESERVED_WORD},
    {"if", IF, RESERVED_WORD},
    {"return", RETURN, RESERVED_WORD},
    {"while", WHILE, RESERVED_WORD},
    {"device", DEVICE, RESERVED_WORD},
    {"dec", DEC, RESERVED_WORD},
    {"creg", CREG, RESERVED_WORD},
    {"CREG", CREG, RESERVED_WORD},
    {"stack", STACK, RESERVED_WORD},
    {"load", LOAD, RESERVED_WORD},
    {"wait", WAIT, RESERVED_WORD},
    {"then", THEN, RESERVED_WORD},
    {"push", PUSH, RESERVED_WORD},
    {"pop", POP, RESERVED_WORD},
    {"to", TO, RESERVED_WORD},
    {"from", FROM, RESERVED_WORD},
    {"loop", LOOP, RESERVED_WORD},
    {"else", ELSE, RESERVED_WORD},
    {"__END__PREINITIALIZED", 0, UNINITIALIZED},
};
// clang-format on

} // namespace

void symtab_init(FullTableAction when_full)
{
    full_table_action = when_full;
    for (SymbolEntry &e : symtab)
        e = SymbolEntry{nullptr, 0, 0};
    owned_names.clear();
    for (int32_t &slot : name_index)
        slot = 0;
    for (int i = 0; i < SYMTAB_INITIAL; i++) {
        const Initial &in = initial_entries[i];
        symtab[i] = SymbolEntry{in.name, in.value, in.type};
        index_entry(i);
    }
    used = SYMTAB_INITIAL;
}

SymbolEntry *symlook(std::string_view name)
{
    const uint32_t slot = find_slot(name);
    if (name_index[slot] != 0)
        return &symtab[name_index[slot] - 1];
    if (used == SYMTAB_SIZE) {
        yyerror("Too many symbols");
        if (full_table_action)
            full_table_action();
        std::exit(1);
    }
    const std::string &copy = owned_names.emplace_back(name);
    symtab[used] = SymbolEntry{copy.c_str(), 0, 0};
    index_entry(used);
    return &symtab[used++];
}

bool is_configuration_symbol(const SymbolEntry *sym)
{
    // The range test excludes names beginning with two underscores that were added at run time;
    // the prefix test excludes the preloaded branch conditions and reserved words.
    return sym >= symtab && sym < symtab + SYMTAB_INITIAL && std::strncmp(sym->name, "__", 2) == 0;
}

namespace {

// A name that a misspelt one may have meant: a label, a variable or a
// configuration symbol.
bool may_be_meant(const SymbolEntry &e)
{
    return e.type == ADR_LABEL || e.type == INITIALIZED_VARIABLE || is_configuration_symbol(&e);
}

} // namespace

const SymbolEntry *nearest_symbol(const SymbolEntry *sym)
{
    const std::string_view name = sym->name;
    // Short names allow fewer edits, or nearly anything would match: one character gives limit 0
    // and no search, two give 1, three or more give 2.
    const int limit = std::min(2, static_cast<int>(name.size()) - 1);
    const SymbolEntry *best = nullptr;
    int best_distance = limit + 1;
    for (int i = 0; i < used && limit >= 1; i++) {
        if (&symtab[i] == sym || !may_be_meant(symtab[i]))
            continue;
        // Only a strictly closer name is of interest, so the limit shrinks with each find and
        // edit_distance can give up sooner. After a match at distance 2 the limit is 1; of equally
        // close names the first in the table wins.
        const int d = edit_distance(name, symtab[i].name, best_distance - 1);
        if (d < best_distance) {
            best = &symtab[i];
            best_distance = d;
        }
    }
    return best;
}

namespace {

// The line of one entry in the report, or null for a type that gets none.
const char *report_kind(int32_t type)
{
    switch (type) {
    case UNINITIALIZED: return "** UNINITIALIZED VARIABLE **";
    case INITIALIZED_VARIABLE: return "INITIALIZED VARIABLE";
    case SYSTEM_SYMBOL: return "SYSTEM_SYMBOL";
    case BRANCH_CONDITION: return "BRANCH_CONDITION";
    case ADR_LABEL: return "LABEL";
    case RESERVED_WORD: return "RESERVED WORDS";
    default: return nullptr;
    }
}

} // namespace

// Symbol Name                     	 Value          	 Type
// __system_width                  	 0xa               	 SYSTEM_SYMBOL
int print_symbols(const std::string &base)
{
    const std::string path = base + "_symbols.txt";
    FILE *f = std::fopen(path.c_str(), "w");
    if (!f) {
        diag_file_error(path, errno);
        std::printf("\n ERROR: Could not open file to write symbols\n");
        return 1;
    }
    std::fprintf(f, "\nSymbol Name                     \t Value          \t Type\n");
    int total = 0;
    for (int i = 0; i < SYMTAB_SIZE && symtab[i].name; i++) {
        total++;
        if (const char *kind = report_kind(symtab[i].type))
            std::fprintf(f, "\n%-32s\t 0x%-16x\t %s", symtab[i].name, static_cast<unsigned>(symtab[i].value),
                         kind);
    }
    std::fprintf(f, "\n\nEnd of file.  Total symbols = %d\n\n", total);
    const bool failed = std::ferror(f) != 0;
    const int write_errno = errno;
    if (std::fclose(f) != 0 || failed) {
        diag_file_error(path, failed ? write_errno : errno);
        std::printf("\n ERROR: Could not open file to write symbols\n");
        return 1;
    }
    return 0;
}
