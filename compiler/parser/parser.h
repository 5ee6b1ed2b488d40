// The parser's C++ side: the functions that the grammar actions call.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "driver/symtab.h"

int yyparse(); // one pass over all input files; 0 accepted, 1 syntax error, 2 stack overflow

extern std::string project_name; // name given to __top_module_name; empty while unset

// Below the error line of a syntax error: "note: unexpected 'goto'; expected
// ',' or a number" (UNEXPECTED and the items in the language's own words,
// the EXPECTED tokens in the grammar's order; the same words once; with more
// than 6 items only "note: unexpected 'goto'").
void note_syntax_error(const std::string &unexpected, const std::vector<std::string> &expected);

// ---- constant expressions (both passes) ----
int32_t expr_add(int32_t a, int32_t b);
int32_t expr_sub(int32_t a, int32_t b);
int32_t expr_mul(int32_t a, int32_t b);
int32_t expr_div(int32_t a, int32_t b); // "divide by zero" gives a
int32_t expr_neg(int32_t a);
int32_t expr_name(const SymbolEntry *sym); // reports an uninitialised name, gives its value

// ---- preprocessor lines ----
void pre_statement();                                       // , ;
void pre_project_name(SymbolEntry *name);                   // __top_module_name = name;
void pre_set_branch(SymbolEntry *cond, int32_t code);       // BR3 = 9;
void pre_alias(SymbolEntry *name, const SymbolEntry *cond); // ready = BR3;
void pre_variable(SymbolEntry *name, int32_t value);        // x = 1 + 2;
void pre_system_symbol(SymbolEntry *sym, int32_t value);    // __system_width = 12;
void pre_label(SymbolEntry *label);                         // start:
void pre_org(int32_t address);                              // ORG: 16;
// At the start of each pass: the preprocessor pass records the address of
// every ORG line afresh, the compile pass takes them from the first on.
void org_lines_start_pass(bool preprocessor);
void pre_end_of_pass(); // after the last line

// ---- statements (compile pass) ----
void stmt_out(int32_t value);                                            // the output value before ','
int32_t cond_creg(bool equal, int32_t value);                            // CREG == v / CREG != v
int32_t cond_creg_set();                                                 // (CREG)
int32_t cond_branch(const SymbolEntry *cond, bool equal, int32_t value); // BRx == v / BRx != v
int32_t cond_branch_set(const SymbolEntry *cond);                        // (BRx)
void set_condition(int32_t code);                                        // the if_condition's branch select
void set_default_condition();                                            // no condition, or continue

enum class Operand { data_in, stack, value }; // where goto/gosub/loop/load/push take their operand
void op_goto(Operand t, int32_t value);
void op_gosub(Operand t, int32_t value);
void op_loop(Operand t, int32_t value);
void op_load(Operand t, int32_t value);
void op_push_creg();
void op_push_value(int32_t value);
void op_push_data_in();
void op_push_address();
void op_pop(bool to_creg);
void op_empty(int else_part); // a statement with no operation
void op_dec();
void op_return();
void else_wait();
void else_wait_while_creg();
void emit_statement(); // the finished statement's instruction

// ---- the program as the sequencer runs it (program.cpp) ----
// Record that ADDRESS holds an instruction; false when it held one already.
bool program_take_address(int32_t address);
struct CodeRecord;
// The instruction just written (completed, at its address, on its line), packed into WORD.
void program_note_instruction(const CodeRecord &code, uint64_t word);
// Once the compile pass has read all input: "the sequencer starts at 0x0,
// which holds no instruction" (at the first instruction written) where the
// program holds instructions but none at 0, and "the jump target 0x5 holds
// no instruction" for every instruction that the sequencer jumps from to its
// data field where no instruction is, in the order they were written.
void check_program_as_run();
void org_compile(); // ORG: 16; in the compile pass: the address the preprocessor pass found
