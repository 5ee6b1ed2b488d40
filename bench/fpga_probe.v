`default_nettype none
// fpga_probe: the fastest loop a sequencer can have on the part: one block
// RAM whose registered output picks its own next read address through one
// LUT per address bit. The RAM holds a fixed pattern in which no bit is the
// same in every word, so that synthesis keeps them all.
module fpga_probe (
    input wire clk,
    output wire [15:0] out
);
    reg [15:0] mem[0:255];
    reg [15:0] word;
    integer i;
    initial
        for (i = 0; i < 256; i = i + 1)
            mem[i] = (i * 16'd40503) ^ (i << 9) ^ 16'h5a3c;

    // Each address bit is a function of three bits of the word: one LUT.
    wire [7:0] addr = word[15:8] & word[7:0] | ~word[15:8] & ~{word[6:0], word[7]};

    always @(posedge clk) word <= mem[addr];
    assign out = word;
endmodule
