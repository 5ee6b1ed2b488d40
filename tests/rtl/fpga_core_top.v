`default_nettype none
// fpga_core_top: seq_core alone, wired as it runs beside a block RAM, so that
// place and route times the path from the word through the decode to the
// next address. The word comes out of a register, as it comes out of a
// RAM's read register; iaddr goes into one, as into a RAM's address
// register. The inputs are registered as the design's own logic would drive
// them. Widths: a 16-bit system and 32 out bits (a RAM of 2**16 words would
// not fit the part); the rest from seq_params.vh, which
// `seqsim --verilog-params` writes, found through the include path.
module fpga_core_top (
    input wire clk,
    input wire rst_pin,
    input wire [31:0] br_pins,
    input wire [15:0] data_in_pins,
    input wire [63:0] word_pins,  // the word that the RAM reads at iaddr
    output reg [15:0] iaddr_q,    // the RAM's read address
    output wire [31:0] out,
    output wire fault
);
    reg rst;
    reg [31:0] br;
    reg [15:0] data_in;
    reg [63:0] word;
    always @(posedge clk) begin
        rst <= rst_pin;
        br <= br_pins;
        data_in <= data_in_pins;
        word <= word_pins;
    end

    wire [15:0] iaddr;
    always @(posedge clk) iaddr_q <= iaddr;

    seq_core #(
`include "seq_params.vh"
    ) core (
        .clk(clk),
        .rst(rst),
        .br(br),
        .data_in(data_in),
        .word(word),
        .iaddr(iaddr),
        .pc(),
        .out(out),
        .creg(),
        .sp(),
        .fault(fault)
    );
endmodule
