`default_nettype none
// seq_system: the sequencer core with its instruction RAM, loaded from the
// .dat files of a seqc run.
//
//   PROGRAM            the project name: the RAM loads
//                      PROGRAM_instr_ram_block_N.dat for N = 0, 1, ...
//                      (a path may come before the name)
//   N_8BIT_RAM_CHUNKS  the number of those files, __n_8bit_ram_chunks of
//                      the program (1 to 8; default 4)
//   the others         the core's
//
// The file that `seqsim --verilog-params` writes sets every parameter but
// PROGRAM (see README.md). The core stops elaboration where they do not fit
// together: a block count outside 1 to 8, a word with more bits than the
// blocks hold, a stack depth outside 1 to 65536.
//
// Bytes above the RAM blocks read as 0 in word. The RAM reads synchronously,
// as the block RAMs of programmable logic do: it is addressed with the core's
// next pc (iaddr), so that after every rising edge word is the instruction
// at pc. Between two rising edges the outputs show the cycle that the next
// edge executes: pc, its instruction word, out, creg and sp (the number of
// stack entries); fault is raised on a word the core cannot run.
module seq_system #(
    parameter PROGRAM = "sequencer",
    parameter integer N_8BIT_RAM_CHUNKS = 4,
    parameter integer SYSTEM_WIDTH = 10,
    parameter integer DATAOUT_BITS = 8,
    parameter integer STACK_DEPTH = 5,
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
    input wire [31:0] br,
    input wire [(SYSTEM_WIDTH < 1 ? 1 : SYSTEM_WIDTH)-1:0] data_in,
    output wire [(SYSTEM_WIDTH < 1 ? 1 : SYSTEM_WIDTH)-1:0] pc,
    output wire [63:0] word,
    output wire [(DATAOUT_BITS < 1 ? 1 : DATAOUT_BITS > 64 ? 64 : DATAOUT_BITS)-1:0] out,
    output wire [(SYSTEM_WIDTH < 1 ? 1 : SYSTEM_WIDTH)-1:0] creg,
    output wire [$clog2((STACK_DEPTH < 1 ? 1 : STACK_DEPTH) + 1)-1:0] sp,
    output wire fault
);
    localparam integer WV = clamp(SYSTEM_WIDTH, 1, 32);  // width of the W-bit vectors
    // Clamped so that a wrong count leaves the message to the core's check.
    localparam integer BLOCKS = clamp(N_8BIT_RAM_CHUNKS, 1, 8);

    wire [WV-1:0] iaddr;
    wire [8*BLOCKS-1:0] ram_word;

    instr_ram #(
        .ADDR_WIDTH(WV),
        .BLOCKS(BLOCKS),
        .FILE_PREFIX({PROGRAM, "_instr_ram_block_"})
    ) ram (
        .clk(clk),
        .addr(iaddr),
        .word(ram_word)
    );

    assign word[8*BLOCKS-1:0] = ram_word;
    generate
        if (BLOCKS < 8) begin : upper_bytes
            assign word[63:8*BLOCKS] = {(64 - 8 * BLOCKS){1'b0}};
        end
    endgenerate

    seq_core #(
        .SYSTEM_WIDTH(SYSTEM_WIDTH),
        .DATAOUT_BITS(DATAOUT_BITS),
        .STACK_DEPTH(STACK_DEPTH),
        .N_8BIT_RAM_CHUNKS(N_8BIT_RAM_CHUNKS),
        .OPCODE_CREG_WIDTH(OPCODE_CREG_WIDTH),
        .OPCODE_CREG_DEC(OPCODE_CREG_DEC),
        .OPCODE_CREG_LOAD_DATA(OPCODE_CREG_LOAD_DATA),
        .OPCODE_CREG_LOAD_EDATA(OPCODE_CREG_LOAD_EDATA),
        .OPCODE_CREG_LOAD_STACK(OPCODE_CREG_LOAD_STACK),
        .OPCODE_CREG_DECN(OPCODE_CREG_DECN),
        .OPCODE_CREG_NOP(OPCODE_CREG_NOP),
        .OPCODE_STACK_WIDTH(OPCODE_STACK_WIDTH),
        .OPCODE_STACK_PUSH_CREG(OPCODE_STACK_PUSH_CREG),
        .OPCODE_STACK_PUSH_ADDRESS(OPCODE_STACK_PUSH_ADDRESS),
        .OPCODE_STACK_POP(OPCODE_STACK_POP),
        .OPCODE_STACK_NOP(OPCODE_STACK_NOP),
        .OPCODE_STACK_PUSH_DATA(OPCODE_STACK_PUSH_DATA),
        .OPCODE_STACK_PUSH_EDATA(OPCODE_STACK_PUSH_EDATA),
        .OPCODE_BRANCH_WIDTH(OPCODE_BRANCH_WIDTH),
        .OPCODE_BRANCH_NEGATE(OPCODE_BRANCH_NEGATE),
        .OPCODE_BRANCH_CREG_ZERO(OPCODE_BRANCH_CREG_ZERO),
        .OPCODE_BRANCH_DEFAULT_PASS(OPCODE_BRANCH_DEFAULT_PASS),
        .BR0(BR0),
        .BR1(BR1),
        .BR2(BR2),
        .BR3(BR3),
        .BR4(BR4),
        .BR5(BR5),
        .BR6(BR6),
        .BR7(BR7),
        .BR8(BR8),
        .BR9(BR9),
        .BR10(BR10),
        .BR11(BR11),
        .BR12(BR12),
        .BR13(BR13),
        .BR14(BR14),
        .BR15(BR15),
        .BR16(BR16),
        .BR17(BR17),
        .BR18(BR18),
        .BR19(BR19),
        .BR20(BR20),
        .BR21(BR21),
        .BR22(BR22),
        .BR23(BR23),
        .BR24(BR24),
        .BR25(BR25),
        .BR26(BR26),
        .BR27(BR27),
        .BR28(BR28),
        .BR29(BR29),
        .BR30(BR30),
        .BR31(BR31),
        .OPCODE_ADDGEN_WIDTH(OPCODE_ADDGEN_WIDTH),
        .OPCODE_ADDGEN_CONTINUE(OPCODE_ADDGEN_CONTINUE),
        .OPCODE_ADDGEN_DATA(OPCODE_ADDGEN_DATA),
        .OPCODE_ADDGEN_STACK(OPCODE_ADDGEN_STACK),
        .OPCODE_ADDGEN_EDATA(OPCODE_ADDGEN_EDATA),
        .OPCODE_ADDGEN_WAIT_CREG(OPCODE_ADDGEN_WAIT_CREG),
        .OPCODE_ADDGEN_WAIT(OPCODE_ADDGEN_WAIT)
    ) core (
        .clk(clk),
        .rst(rst),
        .br(br),
        .data_in(data_in),
        .word(word),
        .iaddr(iaddr),
        .pc(pc),
        .out(out),
        .creg(creg),
        .sp(sp),
        .fault(fault)
    );

    // VALUE taken to LOW..HIGH, as seq_core takes its parameters.
    function integer clamp(input integer value, input integer low, input integer high);
        clamp = value < low ? low : value > high ? high : value;
    endfunction
endmodule

// The files read after this one get the default back.
`default_nettype wire
