// The microinstruction under construction and the checks that keep a
// statement from giving one field two actions.
#pragma once
#include <cstdint>
#include <string>

struct CodeRecord {
    int32_t creg;            // CREG operation code, -1 unassigned
    int32_t stack;           // stack operation code, -1 unassigned
    int32_t branch;          // branch select code, -1 unassigned
    int32_t addgen;          // address-generator operation code, -1 unassigned
    int32_t op_data;         // data field (jump target, value), -1 unassigned
    int64_t out;             // data-output value
    int32_t address;         // instruction address
    int64_t line;            // source line of the statement
    const std::string *text; // the current source line, for the listing; null for none
};

extern CodeRecord the_code; // the one record, cleared after every emitted instruction

int clear_the_code(CodeRecord &code);
// Fill unassigned fields with their configured defaults, then cut every
// field to its configured width. A field whose value the cut changes, and an
// out value wider than its field, get a warning on standard error.
int fix_the_code(CodeRecord &code);
// The statement's phrase has just given op_data VALUE (a -1 there is no
// unassigned field, and is warned about at completion).
void note_data_assignment(int32_t value);

// Each returns 0 when the field is free (data: or already holds VALUE), else
// reports the conflict and returns 1. The record is never changed.
int check_stack_opcode(const CodeRecord &code);
int check_data_opcode(const CodeRecord &code, int32_t value);
int check_creg_opcode(const CodeRecord &code);
int check_addgen_opcode(const CodeRecord &code);

// The low WIDTH bits of VALUE, WIDTH 0 to 32 (0 gives 0, 32 leaves it whole).
int32_t mask_to_width(int32_t value, int32_t width);
