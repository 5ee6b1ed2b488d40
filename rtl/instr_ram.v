`default_nettype none
// instr_ram: the sequencer's instruction RAM, initialised from the per-block
// .dat files that seqc writes.
//
// Block i is an 8-bit-wide RAM that holds byte i of every instruction word
// (bits 8i to 8i+7), so BLOCKS blocks make a word of 8*BLOCKS bits. Each
// block's file, FILE_PREFIX followed by the block number and ".dat", is read
// with $readmemh: its @address lines are instruction addresses, so every byte
// lands at its instruction's address and the words between stay unset.
//
//   ADDR_WIDTH   the instruction address width, __system_width (default 10)
//   BLOCKS       the number of RAM blocks, __n_8bit_ram_chunks (1 to 8)
//   FILE_PREFIX  the path and name of the files before the block number:
//                "blink_instr_ram_block_" for the files of project blink
//
// The read is synchronous, as in the block RAMs of programmable logic: word
// is the instruction at the address of the previous rising clock edge.
//
// The .mif route: tools that initialise a RAM from a Memory Initialization
// File take block i's file, FILE_PREFIX i ".mif", as the initial content of
// an 8-bit-wide RAM of 2**ADDR_WIDTH words, the DEPTH that the file declares;
// the words of the blocks are joined as here.
module instr_ram #(
    parameter integer ADDR_WIDTH = 10,
    parameter integer BLOCKS = 4,
    parameter FILE_PREFIX = "sequencer_instr_ram_block_"
) (
    input wire clk,
    input wire [ADDR_WIDTH-1:0] addr,
    output wire [8*BLOCKS-1:0] word
);
    genvar i;
    generate
        for (i = 0; i < BLOCKS; i = i + 1) begin : block
            localparam [7:0] DIGIT = 8'h30 + i[7:0];
            reg [7:0] mem[0:(64'd1 << ADDR_WIDTH) - 1];
            reg [7:0] q;

            initial $readmemh({FILE_PREFIX, DIGIT, ".dat"}, mem);

            always @(posedge clk) q <= mem[addr];

            assign word[8*i+:8] = q;
        end
    endgenerate
endmodule

// The files read after this one get the default back.
`default_nettype wire
