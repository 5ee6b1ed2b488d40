`default_nettype none
// seq_core: the sequencer that runs seqc's microcode, one instruction per
// clock cycle.
//
// The instruction word, from bit 0 up (A, B, C, S: the field widths, W the
// system width):
//
//   | addgen A | branch B | creg C | stack S | op_data W | out DATAOUT_BITS |
//
// Bits past bit 63 read as 0. Every code is compared as seqc writes it, cut
// to its field's width; where two codes of a field are equal, the first one
// in the order of the parameters below wins. PC, CREG, the stack entries and
// data_in are W bits wide and wrap modulo 2**W.
//
// One cycle executes the word at pc. When its condition passes, the next pc
// comes from the source (continue: pc+1, data: op_data, stack: the top entry,
// edata: data_in), and the CREG and stack operations run, all reading the
// state before the cycle. When it fails, nothing but pc changes: pc+1, or pc
// itself for an instruction that waits; one that also counts down while
// waiting decrements a CREG that is not 0, and goes on with pc+1 once CREG
// is 0.
//
// Timing: a rising edge of clk with rst high sets pc and CREG to 0 and
// empties the stack; every rising edge with rst low executes one cycle,
// sampling br and data_in. Between two edges pc, out, creg and sp show the
// cycle that the next edge executes, and word must be the instruction at pc.
// iaddr is the address of the instruction of the cycle after the next edge:
// a synchronous RAM read at iaddr on the same edge gives exactly that word
// (see seq_system).
//
// A word that the core cannot run (a field that matches no configured code,
// a stack read or pop of the empty stack or a push onto a full one, where the
// condition passes) raises fault; the core then keeps its state, and so stays
// at that instruction.
module seq_core #(
    parameter integer SYSTEM_WIDTH = 10,
    parameter integer DATAOUT_BITS = 8,
    parameter integer STACK_DEPTH = 5,
    parameter integer N_8BIT_RAM_CHUNKS = 4,  // the 8-bit RAM blocks that hold the word
    parameter integer OPCODE_CREG_WIDTH = 4,
    parameter integer OPCODE_CREG_DEC = 1,
    parameter integer OPCODE_CREG_LOAD_DATA = 4,
    parameter integer OPCODE_CREG_LOAD_EDATA = 6,
    parameter integer OPCODE_CREG_LOAD_STACK = 7,
    parameter integer OPCODE_CREG_DECN = 8,
    parameter integer OPCODE_CREG_NOP = 0,
    parameter integer OPCODE_STACK_WIDTH = 3,
    parameter integer OPCODE_STACK_PUSH_CREG = 6,
    parameter integer OPCODE_STACK_PUSH_ADDRESS = 2,
    parameter integer OPCODE_STACK_POP = 1,
    parameter integer OPCODE_STACK_NOP = 0,
    parameter integer OPCODE_STACK_PUSH_DATA = 10,
    parameter integer OPCODE_STACK_PUSH_EDATA = 14,
    parameter integer OPCODE_BRANCH_WIDTH = 4,
    parameter integer OPCODE_BRANCH_NEGATE = 8,
    parameter integer OPCODE_BRANCH_CREG_ZERO = 1,
    parameter integer OPCODE_BRANCH_DEFAULT_PASS = 0,
    parameter integer BR0 = 2,
    parameter integer BR1 = 3,
    parameter integer BR2 = 4,
    parameter integer BR3 = 5,
    parameter integer BR4 = 6,
    parameter integer BR5 = 7,
    parameter integer BR6 = 8,
    parameter integer BR7 = 9,
    parameter integer BR8 = 10,
    parameter integer BR9 = 11,
    parameter integer BR10 = 12,
    parameter integer BR11 = 13,
    parameter integer BR12 = 14,
    parameter integer BR13 = 15,
    parameter integer BR14 = 16,
    parameter integer BR15 = 17,
    parameter integer BR16 = 18,
    parameter integer BR17 = 19,
    parameter integer BR18 = 20,
    parameter integer BR19 = 21,
    parameter integer BR20 = 22,
    parameter integer BR21 = 23,
    parameter integer BR22 = 24,
    parameter integer BR23 = 25,
    parameter integer BR24 = 26,
    parameter integer BR25 = 27,
    parameter integer BR26 = 28,
    parameter integer BR27 = 29,
    parameter integer BR28 = 30,
    parameter integer BR29 = 31,
    parameter integer BR30 = 32,
    parameter integer BR31 = 33,
    parameter integer OPCODE_ADDGEN_WIDTH = 3,
    parameter integer OPCODE_ADDGEN_CONTINUE = 0,
    parameter integer OPCODE_ADDGEN_DATA = 2,
    parameter integer OPCODE_ADDGEN_STACK = 4,
    parameter integer OPCODE_ADDGEN_EDATA = 6,
    parameter integer OPCODE_ADDGEN_WAIT_CREG = 1,
    parameter integer OPCODE_ADDGEN_WAIT = 1
) (
    input wire clk,
    input wire rst,
    input wire [31:0] br,  // bit n is BRn
    // Vectors of a width that may be 0 have at least one bit; the bits
    // above the width are ignored on input and 0 on output.
    input wire [(SYSTEM_WIDTH < 1 ? 1 : SYSTEM_WIDTH)-1:0] data_in,
    input wire [63:0] word,  // the instruction at pc
    output wire [(SYSTEM_WIDTH < 1 ? 1 : SYSTEM_WIDTH)-1:0] iaddr,
    output reg [(SYSTEM_WIDTH < 1 ? 1 : SYSTEM_WIDTH)-1:0] pc,
    output wire [(DATAOUT_BITS < 1 ? 1 : DATAOUT_BITS > 64 ? 64 : DATAOUT_BITS)-1:0] out,
    output reg [(SYSTEM_WIDTH < 1 ? 1 : SYSTEM_WIDTH)-1:0] creg,
    output reg [$clog2((STACK_DEPTH < 1 ? 1 : STACK_DEPTH) + 1)-1:0] sp,
    output wire fault
);
    // ---- checks at elaboration ----
    //
    // A configuration that the core cannot run as seqsim does is never
    // built: each fault instantiates a module that does not exist, named
    // after the fault and the parameters it concerns, inside blocks named
    // after the values, indexed by them (N_8BIT_RAM_CHUNKS_is[0]).

    // The bits of the word that decoding reads: up to the end of out, at
    // most 64.
    localparam integer CHECK_WORD_BITS = clamp(clamp(OPCODE_ADDGEN_WIDTH, 0, 32) + clamp(OPCODE_BRANCH_WIDTH, 0, 32)
        + clamp(OPCODE_CREG_WIDTH, 0, 32) + clamp(OPCODE_STACK_WIDTH, 0, 32) + clamp(SYSTEM_WIDTH, 0, 32)
        + clamp(DATAOUT_BITS, 1, 64), 0, 64);
    genvar check_value, check_blocks;
    generate
        if (N_8BIT_RAM_CHUNKS < 1 || N_8BIT_RAM_CHUNKS > 8) begin : ram_chunks_check
            for (check_value = N_8BIT_RAM_CHUNKS; check_value == N_8BIT_RAM_CHUNKS;
                 check_value = check_value + 1) begin : N_8BIT_RAM_CHUNKS_is
                N_8BIT_RAM_CHUNKS_must_be_1_to_8 stop ();
            end
        end
        if (N_8BIT_RAM_CHUNKS >= 1 && N_8BIT_RAM_CHUNKS <= 8 && CHECK_WORD_BITS > 8 * N_8BIT_RAM_CHUNKS)
        begin : word_check
            for (check_value = CHECK_WORD_BITS; check_value == CHECK_WORD_BITS;
                 check_value = check_value + 1) begin : word_bits_are
                for (check_blocks = N_8BIT_RAM_CHUNKS; check_blocks == N_8BIT_RAM_CHUNKS;
                     check_blocks = check_blocks + 1) begin : N_8BIT_RAM_CHUNKS_is
                    word_bits_exceed_8_times_N_8BIT_RAM_CHUNKS stop ();
                end
            end
        end
        if (STACK_DEPTH < 1 || STACK_DEPTH > 65536) begin : stack_depth_check
            for (check_value = STACK_DEPTH; check_value == STACK_DEPTH;
                 check_value = check_value + 1) begin : STACK_DEPTH_is
                STACK_DEPTH_must_be_1_to_65536 stop ();
            end
        end
    endgenerate

    // ---- widths and field positions ----

    localparam integer W = clamp(SYSTEM_WIDTH, 0, 32);
    localparam integer WV = W < 1 ? 1 : W;  // width of the W-bit vectors
    localparam integer DOUT = clamp(DATAOUT_BITS, 1, 64);
    // Clamped as checked above, so that a wrong depth builds no huge stack first.
    localparam integer DEPTH = clamp(STACK_DEPTH, 1, 65536);
    localparam integer SPW = $clog2(DEPTH + 1);  // sp counts 0 to DEPTH
    localparam integer UNDER = DEPTH < 2 ? 1 : DEPTH - 1;  // the entries under the top
    localparam integer IW = UNDER < 2 ? 1 : $clog2(UNDER);  // an index of those

    localparam integer A = clamp(OPCODE_ADDGEN_WIDTH, 0, 32);
    localparam integer B = clamp(OPCODE_BRANCH_WIDTH, 0, 32);
    localparam integer C = clamp(OPCODE_CREG_WIDTH, 0, 32);
    localparam integer S = clamp(OPCODE_STACK_WIDTH, 0, 32);
    localparam integer AT_BRANCH = A;
    localparam integer AT_CREG = AT_BRANCH + B;
    localparam integer AT_STACK = AT_CREG + C;
    localparam integer AT_DATA = AT_STACK + S;
    localparam integer AT_OUT = AT_DATA + W;

    localparam [31:0] A_MASK = low_bits(A);
    localparam [31:0] B_MASK = low_bits(B);
    localparam [31:0] C_MASK = low_bits(C);
    localparam [31:0] S_MASK = low_bits(S);
    localparam [31:0] W_MASK32 = low_bits(W);
    localparam [WV-1:0] W_MASK = W_MASK32[WV-1:0];

    // ---- the configured codes, cut to their fields ----

    localparam [31:0] AG_CONTINUE = OPCODE_ADDGEN_CONTINUE & A_MASK;
    localparam [31:0] AG_DATA = OPCODE_ADDGEN_DATA & A_MASK;
    localparam [31:0] AG_STACK = OPCODE_ADDGEN_STACK & A_MASK;
    localparam [31:0] AG_EDATA = OPCODE_ADDGEN_EDATA & A_MASK;
    localparam [31:0] AG_WAIT = OPCODE_ADDGEN_WAIT & A_MASK;
    localparam [31:0] AG_WAIT_CREG = OPCODE_ADDGEN_WAIT_CREG & A_MASK;

    localparam [31:0] CR_NOP = OPCODE_CREG_NOP & C_MASK;
    localparam [31:0] CR_DEC = OPCODE_CREG_DEC & C_MASK;
    localparam [31:0] CR_LOAD_DATA = OPCODE_CREG_LOAD_DATA & C_MASK;
    localparam [31:0] CR_LOAD_EDATA = OPCODE_CREG_LOAD_EDATA & C_MASK;
    localparam [31:0] CR_LOAD_STACK = OPCODE_CREG_LOAD_STACK & C_MASK;
    localparam [31:0] CR_DECN = OPCODE_CREG_DECN & C_MASK;

    localparam [31:0] ST_NOP = OPCODE_STACK_NOP & S_MASK;
    localparam [31:0] ST_POP = OPCODE_STACK_POP & S_MASK;
    localparam [31:0] ST_PUSH_ADDRESS = OPCODE_STACK_PUSH_ADDRESS & S_MASK;
    localparam [31:0] ST_PUSH_CREG = OPCODE_STACK_PUSH_CREG & S_MASK;
    localparam [31:0] ST_PUSH_DATA = OPCODE_STACK_PUSH_DATA & S_MASK;
    localparam [31:0] ST_PUSH_EDATA = OPCODE_STACK_PUSH_EDATA & S_MASK;

    localparam [31:0] BR_DEFAULT_PASS = OPCODE_BRANCH_DEFAULT_PASS & B_MASK;
    localparam [31:0] BR_CREG_ZERO = OPCODE_BRANCH_CREG_ZERO & B_MASK;
    localparam [31:0] BR_NEGATE = OPCODE_BRANCH_NEGATE & B_MASK;

    genvar v;

    // What the decoded fields select.
    localparam [1:0] SRC_CONTINUE = 2'd0, SRC_DATA = 2'd1, SRC_STACK = 2'd2, SRC_EDATA = 2'd3;
    localparam [2:0] CR_OP_NOP = 3'd0, CR_OP_DEC = 3'd1, CR_OP_LOAD_DATA = 3'd2,
                     CR_OP_LOAD_EDATA = 3'd3, CR_OP_LOAD_STACK = 3'd4;
    localparam [2:0] ST_OP_NOP = 3'd0, ST_OP_POP = 3'd1, ST_OP_PUSH_ADDRESS = 3'd2,
                     ST_OP_PUSH_CREG = 3'd3, ST_OP_PUSH_DATA = 3'd4, ST_OP_PUSH_EDATA = 3'd5;

    // ---- the fields of the word ----

    wire [63:0] at_branch = word >> AT_BRANCH;
    wire [63:0] at_creg = word >> AT_CREG;
    wire [63:0] at_stack = word >> AT_STACK;
    wire [63:0] at_data = word >> AT_DATA;
    wire [63:0] at_out = word >> AT_OUT;

    wire [31:0] f_addgen = word[31:0] & A_MASK;
    wire [31:0] f_branch = at_branch[31:0] & B_MASK;
    wire [31:0] f_creg = at_creg[31:0] & C_MASK;
    wire [31:0] f_stack = at_stack[31:0] & S_MASK;
    wire [WV-1:0] op_data = at_data[WV-1:0] & W_MASK;
    assign out = at_out[DOUT-1:0];
    // The bits above each field belong to the fields above it; lint tools
    // take a signal named unused_* as unused on purpose.
    wire unused_upper_bits = &{1'b0, at_branch, at_creg, at_stack, at_data, at_out};

    // ---- decoding ----

    // addgen: the wait bits (of the wait code, or else of the wait_creg
    // code), and the source in the rest.
    wire holds_wait = AG_WAIT != 0 && (f_addgen & AG_WAIT) == AG_WAIT;
    wire holds_wait_creg = AG_WAIT_CREG != 0 && (f_addgen & AG_WAIT_CREG) == AG_WAIT_CREG;
    wire waits = holds_wait || holds_wait_creg;
    wire [31:0] ag_rest = holds_wait ? f_addgen & ~AG_WAIT
                        : holds_wait_creg ? f_addgen & ~AG_WAIT_CREG : f_addgen;
    reg [1:0] src;
    reg src_known;
    always @* begin
        src_known = 1'b1;
        src = SRC_CONTINUE;
        if (ag_rest == AG_CONTINUE) src = SRC_CONTINUE;
        else if (ag_rest == AG_DATA) src = SRC_DATA;
        else if (ag_rest == AG_STACK) src = SRC_STACK;
        else if (ag_rest == AG_EDATA) src = SRC_EDATA;
        else src_known = 1'b0;
    end

    // creg: the count-down-while-waiting bits, and the operation in the rest.
    wire counts = CR_DECN != 0 && (f_creg & CR_DECN) == CR_DECN;
    wire [31:0] cr_rest = counts ? f_creg & ~CR_DECN : f_creg;
    reg [2:0] cr_op;
    reg cr_known;
    always @* begin
        cr_known = 1'b1;
        cr_op = CR_OP_NOP;
        if (cr_rest == CR_NOP) cr_op = CR_OP_NOP;
        else if (cr_rest == CR_DEC) cr_op = CR_OP_DEC;
        else if (cr_rest == CR_LOAD_DATA) cr_op = CR_OP_LOAD_DATA;
        else if (cr_rest == CR_LOAD_EDATA) cr_op = CR_OP_LOAD_EDATA;
        else if (cr_rest == CR_LOAD_STACK) cr_op = CR_OP_LOAD_STACK;
        else cr_known = 1'b0;
    end

    // stack: the whole field is the operation.
    reg [2:0] st_op;
    reg st_known;
    always @* begin
        st_known = 1'b1;
        st_op = ST_OP_NOP;
        if (f_stack == ST_NOP) st_op = ST_OP_NOP;
        else if (f_stack == ST_POP) st_op = ST_OP_POP;
        else if (f_stack == ST_PUSH_ADDRESS) st_op = ST_OP_PUSH_ADDRESS;
        else if (f_stack == ST_PUSH_CREG) st_op = ST_OP_PUSH_CREG;
        else if (f_stack == ST_PUSH_DATA) st_op = ST_OP_PUSH_DATA;
        else if (f_stack == ST_PUSH_EDATA) st_op = ST_OP_PUSH_EDATA;
        else st_known = 1'b0;
    end

    // branch: the negate bits, and in the rest the unconditional code, the
    // CREG test or a branch input (the lowest numbered of those that share
    // the code). The word comes last in the cycle (a RAM's read comes out
    // after the edge, while br, CREG and the rest are ready), so for a field
    // of up to BR_TABLE_BITS bits the outcome of every value the field can
    // hold is worked out from br and CREG alone, and the field only picks
    // one of them.
    localparam integer BR_TABLE_BITS = 6;
    localparam integer TEST_UNKNOWN = -1, TEST_ALWAYS = 32, TEST_CREG_ZERO = 33;
    wire creg_zero = creg == 0;
    wire pass;
    wire br_known;
    generate
        if (B <= BR_TABLE_BITS) begin : branch_table
            localparam integer BT = B < 1 ? 1 : B;
            wire [(1 << BT)-1:0] passes;  // passes[v]: the outcome for the value v
            wire [(1 << BT)-1:0] decodes;  // decodes[v]: v matches a code
            for (v = 0; v < (1 << BT); v = v + 1) begin : value
                localparam integer TESTS = branch_test(v);
                localparam [0:0] INVERTED = branch_inverted(v);
                if (TESTS == TEST_CREG_ZERO) begin : on_creg
                    assign passes[v] = creg_zero != INVERTED;
                end else if (TESTS >= 0 && TESTS < 32) begin : on_input
                    assign passes[v] = br[TESTS] != INVERTED;
                end else begin : constant
                    assign passes[v] = !INVERTED;
                end
                assign decodes[v] = TESTS != TEST_UNKNOWN;
            end
            assign pass = passes[f_branch[BT-1:0]];
            assign br_known = decodes[f_branch[BT-1:0]];
            // Above the field's bits f_branch is 0, and the inputs that no
            // value tests are not read.
            wire unused_bits = &{1'b0, f_branch, br};
        end else begin : branch_compare
            // A wider field: the same decoding, of the field in the word.
            wire signed [31:0] tests = branch_test(f_branch);
            wire test = tests == TEST_ALWAYS ? 1'b1 : tests == TEST_CREG_ZERO ? creg_zero : br[tests[4:0]];
            assign pass = test != branch_inverted(f_branch);
            assign br_known = tests != TEST_UNKNOWN;
        end
    endgenerate

    // ---- one cycle ----

    // The stack: the top entry in a register of its own, so that it is there
    // right after the edge, and the entries under it in an array; a push
    // moves the top into the array, a pop the entry under it into the top.
    reg [WV-1:0] top;
    reg [WV-1:0] under[0:UNDER-1];
    wire empty = sp == 0;
    wire full = sp == DEPTH[SPW-1:0];
    wire [SPW-1:0] sp_less = sp - 1'b1;
    wire [IW-1:0] sp_less2 = sp_less[IW-1:0] - 1'b1;
    wire [WV-1:0] second = under[sp_less2];  // the entry under the top
    wire [WV-1:0] din = data_in & W_MASK;
    // pc+1 from two carry chains side by side, the upper half's taken where
    // the lower half is all ones: a carry chain is among the slowest paths
    // of the cycle, and two short ones take about half the time of one.
    wire [WV-1:0] pc_plus1;
    generate
        if (WV >= 8) begin : split_increment
            localparam integer LOW = WV / 2;
            wire [LOW-1:0] low = pc[LOW-1:0] + 1'b1;
            wire [WV-LOW-1:0] high = pc[WV-1:LOW] + 1'b1;
            assign pc_plus1 = {&pc[LOW-1:0] ? high : pc[WV-1:LOW], low};
        end else begin : increment
            assign pc_plus1 = pc + 1'b1;
        end
    endgenerate
    wire [WV-1:0] pc_next = pc_plus1 & W_MASK;
    wire [WV-1:0] creg_less = (creg - 1'b1) & W_MASK;

    wire reads_stack = src == SRC_STACK || cr_op == CR_OP_LOAD_STACK || st_op == ST_OP_POP;
    wire pushes = st_op != ST_OP_NOP && st_op != ST_OP_POP;
    wire pops = st_op == ST_OP_POP;
    wire known = src_known && cr_known && st_known && br_known;
    wire stack_fault = reads_stack && empty || pushes && full;
    assign fault = !known || pass && stack_fault;
    // Where the condition passes, the operations run unless the word faults.
    wire runs = known && !stack_fault;
    // Where it fails, a wait goes on; one that counts down, while CREG is not 0:
    // CREG at 0 ends it, and otherwise the wait counts CREG down.
    wire wait_ends = counts && creg_zero;
    wire stays = waits && !wait_ends;
    wire counting = known && waits && counts && !wait_ends;

    // What a register keeps, in the next values below, is its own value
    // masked with !rst: under rst pc, CREG and sp take 0 anyway, and the top
    // entry is not read. Synthesis turns a choice between a register's own
    // output and other values into a clock enable of the whole register,
    // which place and route may move onto a global net, far slower than the
    // choice in the logic; through the mask it sees none.
    wire [WV-1:0] not_reset = {WV{!rst}};
    wire [WV-1:0] pc_held = pc & not_reset;
    wire [WV-1:0] creg_held = creg & not_reset;
    wire [WV-1:0] top_held = top & not_reset;
    wire [SPW-1:0] sp_held = sp & {SPW{!rst}};

    reg [WV-1:0] target;  // the next pc where the condition passes
    always @* begin
        case (src)
            SRC_DATA: target = op_data;
            SRC_STACK: target = top;
            SRC_EDATA: target = din;
            default: target = pc_next;
        endcase
    end

    reg [WV-1:0] creg_loaded;  // CREG after its operation
    always @* begin
        case (cr_op)
            CR_OP_DEC: creg_loaded = creg_less;
            CR_OP_LOAD_DATA: creg_loaded = op_data;
            CR_OP_LOAD_EDATA: creg_loaded = din;
            CR_OP_LOAD_STACK: creg_loaded = top;
            default: creg_loaded = creg_held;
        endcase
    end

    reg [WV-1:0] pushed;  // the value a push puts on the stack
    always @* begin
        case (st_op)
            ST_OP_PUSH_CREG: pushed = creg;
            ST_OP_PUSH_DATA: pushed = op_data;
            ST_OP_PUSH_EDATA: pushed = din;
            default: pushed = pc_next;
        endcase
    end

    // ---- the next state ----
    //
    // Every register's next value is worked out for either outcome of the
    // condition, and the outcome picks one: the branch field and the inputs
    // come last, and the choice they make is the last one.

    // pc: it is also the address the RAM reads on the same edge.
    wire [WV-1:0] pc_passed = runs ? target : pc_held;
    wire [WV-1:0] pc_failed = known && !stays ? pc_next : pc_held;
    assign iaddr = rst ? {WV{1'b0}} : pass ? pc_passed : pc_failed;

    wire [WV-1:0] creg_passed = runs ? creg_loaded : creg_held;
    wire [WV-1:0] creg_failed = counting ? creg_less : creg_held;
    wire [WV-1:0] creg_after = rst ? {WV{1'b0}} : pass ? creg_passed : creg_failed;

    wire [SPW-1:0] sp_passed = runs && pushes ? sp + 1'b1 : runs && pops ? sp_less : sp_held;
    wire [SPW-1:0] sp_after = rst ? {SPW{1'b0}} : pass ? sp_passed : sp_held;

    wire [WV-1:0] top_passed = runs && pushes ? pushed : runs && pops ? second : top_held;
    wire [WV-1:0] top_after = pass ? top_passed : top_held;

    always @(posedge clk) pc <= iaddr;

    always @(posedge clk) creg <= creg_after;

    always @(posedge clk) sp <= sp_after;

    // The entries under the top need no reset: only those below sp are
    // ever read. Below a full stack, the slot above them takes the top on
    // every edge: a push needs it there, and otherwise it is unread.
    always @(posedge clk) begin
        top <= top_after;
        if (!empty && !full) under[sp_less[IW-1:0]] <= top;
    end

    // ---- constant helpers ----

    function integer clamp(input integer value, input integer low, input integer high);
        clamp = value < low ? low : value > high ? high : value;
    endfunction

    // The lowest N bits set, N from 0 to 32.
    function [31:0] low_bits(input integer width);
        low_bits = width >= 32 ? 32'hffffffff : (32'd1 << width) - 32'd1;
    endfunction

    // Whether the branch-field value holds the negate bits.
    function branch_inverted(input [31:0] value);
        branch_inverted = BR_NEGATE != 0 && (value & BR_NEGATE) == BR_NEGATE;
    endfunction

    // What the branch-field value tests: TEST_ALWAYS, TEST_CREG_ZERO, the
    // number of a branch input, or TEST_UNKNOWN where it matches no code.
    function integer branch_test(input [31:0] value);
        reg [31:0] rest;
        integer n;
        begin
            rest = branch_inverted(value) ? value & ~BR_NEGATE : value;
            branch_test = TEST_UNKNOWN;
            for (n = 31; n >= 0; n = n - 1)
                if (rest == (branch_code(n) & B_MASK)) branch_test = n;
            if (rest == BR_CREG_ZERO) branch_test = TEST_CREG_ZERO;
            if (rest == BR_DEFAULT_PASS) branch_test = TEST_ALWAYS;
        end
    endfunction

    function [31:0] branch_code(input integer input_number);
        case (input_number)
            0: branch_code = BR0;
            1: branch_code = BR1;
            2: branch_code = BR2;
            3: branch_code = BR3;
            4: branch_code = BR4;
            5: branch_code = BR5;
            6: branch_code = BR6;
            7: branch_code = BR7;
            8: branch_code = BR8;
            9: branch_code = BR9;
            10: branch_code = BR10;
            11: branch_code = BR11;
            12: branch_code = BR12;
            13: branch_code = BR13;
            14: branch_code = BR14;
            15: branch_code = BR15;
            16: branch_code = BR16;
            17: branch_code = BR17;
            18: branch_code = BR18;
            19: branch_code = BR19;
            20: branch_code = BR20;
            21: branch_code = BR21;
            22: branch_code = BR22;
            23: branch_code = BR23;
            24: branch_code = BR24;
            25: branch_code = BR25;
            26: branch_code = BR26;
            27: branch_code = BR27;
            28: branch_code = BR28;
            29: branch_code = BR29;
            30: branch_code = BR30;
            default: branch_code = BR31;
        endcase
    endfunction
endmodule

// The files read after this one get the default back.
`default_nettype wire
