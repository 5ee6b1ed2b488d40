`default_nettype none
// seq_tb: runs a program on seq_system and prints one line per cycle with
// the first six columns of seqsim's trace: the cycle, pc, the word, out, creg
// and the stack depth, as the cycle starts; then the core's fault output.
//
// The configuration comes from seq_params.vh alone, the file that
// `seqsim --verilog-params PROGRAM_symbols.txt` writes, found through the
// include path: it sets the parameters of the bench's body, and so the
// widths of its signals and of the printed columns, and those of the
// instance. The bench's one parameter is PROGRAM, the project name whose
// .dat files the RAM loads (a path may come before it):
//
//   seqsim --verilog-params blink_symbols.txt > seq_params.vh
//   seqsim --tb-events blink_symbols.txt blink.inputs > events.txt
//   iverilog -g2005 -I . -Pseq_tb.PROGRAM='"blink"' \
//       -o tb.vvp seq_tb.v seq_system.v seq_core.v instr_ram.v
//   vvp -n tb.vvp +cycles=1000 +events=events.txt
//
// +cycles=N runs N cycles (default 10000). +events=FILE sets the inputs: each
// line "CYCLE BR DATA_IN" (the cycle in decimal, the 32 branch inputs with
// bit n for BRn and DATA_IN in hexadecimal, cycles in ascending order) gives
// the inputs from that cycle on; before the first line they are 0.
module seq_tb;
    parameter PROGRAM = "sequencer";

    seq_tb_body #(
        .PROGRAM(PROGRAM),
`include "seq_params.vh"
    ) body ();
endmodule

// The bench itself, with every parameter that the file sets; the instance
// takes the file again, so that it gets exactly what the bench got.
module seq_tb_body #(
    parameter PROGRAM = "sequencer",
    parameter integer SYSTEM_WIDTH = 10,
    parameter integer DATAOUT_BITS = 8,
    parameter integer STACK_DEPTH = 5,
    parameter integer N_8BIT_RAM_CHUNKS = 4,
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
);
    localparam integer WV = clamp(SYSTEM_WIDTH, 1, 32);  // the port widths of seq_system
    localparam integer DOUT = clamp(DATAOUT_BITS, 1, 64);
    localparam integer SPW = $clog2((STACK_DEPTH < 1 ? 1 : STACK_DEPTH) + 1);

    reg clk = 1'b0;
    reg rst = 1'b1;
    reg [31:0] br = 32'd0;
    reg [31:0] data_in = 32'd0;
    wire [WV-1:0] pc;
    wire [63:0] word;
    wire [DOUT-1:0] out;
    wire [WV-1:0] creg;
    wire [SPW-1:0] sp;
    wire fault;

    seq_system #(
        .PROGRAM(PROGRAM),
`include "seq_params.vh"
    ) dut (
        .clk(clk),
        .rst(rst),
        .br(br),
        .data_in(data_in[WV-1:0]),
        .pc(pc),
        .word(word),
        .out(out),
        .creg(creg),
        .sp(sp),
        .fault(fault)
    );

    integer cycles, cycle;
    integer events;  // the events file, 0 without one
    reg [8*1024-1:0] events_name;
    reg pending;  // an event has been read and not yet applied
    reg [63:0] next_cycle;  // its cycle: the file's cycles may exceed an integer
    reg [31:0] next_br, next_data_in;

    task read_event;
        begin
            pending = 1'b0;
            if (events != 0)
                pending = $fscanf(events, " %d %h %h", next_cycle, next_br, next_data_in) == 3;
        end
    endtask

    initial begin
        if (!$value$plusargs("cycles=%d", cycles)) cycles = 10000;
        events = 0;
        if ($value$plusargs("events=%s", events_name)) begin
            events = $fopen(events_name, "r");
            if (events == 0) begin
                $display("seq_tb: cannot open the events file %0s", events_name);
                $finish;
            end
        end
        read_event;
        #5 clk = 1'b1;  // the reset edge: cycle 0
        #5 clk = 1'b0;
        rst = 1'b0;
        for (cycle = 0; cycle < cycles; cycle = cycle + 1) begin
            while (pending && next_cycle <= cycle) begin
                br = next_br;
                data_in = next_data_in;
                read_event;
            end
            #1 $display("%7d  %h  %h  %h  %h  %0d  %b", cycle, pc, word, out, creg, sp, fault);
            #4 clk = 1'b1;  // executes the cycle
            #5 clk = 1'b0;
        end
        $finish;
    end

    // VALUE taken to LOW..HIGH, as seq_core takes its parameters.
    function integer clamp(input integer value, input integer low, input integer high);
        clamp = value < low ? low : value > high ? high : value;
    endfunction
endmodule

// The files read after this one get the default back.
`default_nettype wire
