// seq_tb: runs a program on seq_system and prints one line per cycle with
// the first six columns of seqsim's trace: the cycle, pc, the word, out, creg
// and the stack depth, as the cycle starts; then the core's fault output.
//
// The instance takes its parameters from seq_params.vh, the file that
// `seqsim --verilog-params PROGRAM_symbols.txt` writes, found through the
// include path. The bench's own parameters give the port widths and the
// program (the same values as the parameter file and the symbol report):
//
//   iverilog -g2005 -I DIR -Pseq_tb.PROGRAM='"blink"' -Pseq_tb.SYSTEM_WIDTH=10 \
//       -Pseq_tb.DATAOUT_BITS=8 -Pseq_tb.STACK_DEPTH=5 -Pseq_tb.N_8BIT_RAM_CHUNKS=4 \
//       -o tb.vvp seq_tb.v seq_system.v seq_core.v instr_ram.v
//   vvp -n tb.vvp +cycles=1000 +events=events.txt
//
// +cycles=N runs N cycles (default 10000). +events=FILE sets the inputs: each
// line "CYCLE BR DATA_IN" (the cycle in decimal, the 32 branch inputs with
// bit n for BRn and DATA_IN in hexadecimal, cycles in ascending order) gives
// the inputs from that cycle on; before the first line they are 0.
module seq_tb;
    parameter PROGRAM = "sequencer";
    parameter integer N_8BIT_RAM_CHUNKS = 4;
    parameter integer SYSTEM_WIDTH = 10;
    parameter integer DATAOUT_BITS = 8;
    parameter integer STACK_DEPTH = 5;
    localparam integer WV = SYSTEM_WIDTH < 1 ? 1 : SYSTEM_WIDTH > 32 ? 32 : SYSTEM_WIDTH;
    localparam integer DOUT = DATAOUT_BITS < 1 ? 1 : DATAOUT_BITS > 64 ? 64 : DATAOUT_BITS;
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
    integer next_cycle;  // the cycle of the next event, -1 after the last
    reg [31:0] next_br, next_data_in;

    task read_event;
        begin
            next_cycle = -1;
            if (events != 0)
                if ($fscanf(events, " %d %h %h", next_cycle, next_br, next_data_in) != 3)
                    next_cycle = -1;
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
            while (next_cycle >= 0 && next_cycle <= cycle) begin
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
endmodule
