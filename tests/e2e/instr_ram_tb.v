`default_nettype none
// Reads the instruction RAM of rtl/instr_ram.v from a run's .dat files
// and checks the word at every address listed in EXPECTED, a $readmemh file
// of COUNT numbers of 96 bits: the instruction address (the upper 32 bits)
// and the 64-bit instruction word. With WORDS set, the memory checked is
// instead a $readmemh of that file of whole words of WORD_BYTES bytes.
// Prints every wrong word and a last line "N words checked, M wrong".
module instr_ram_tb;
    parameter integer ADDR_WIDTH = 10;
    parameter integer BLOCKS = 4;
    parameter FILE_PREFIX = "sequencer_instr_ram_block_";
    parameter EXPECTED = "expected.hex";
    parameter integer COUNT = 1;
    parameter WORDS = "";
    parameter integer WORD_BYTES = 4;
    localparam integer WORDS_DEPTH = WORDS == "" ? 1 : 1 << ADDR_WIDTH;

    reg clk = 0;
    reg [ADDR_WIDTH-1:0] addr = 0;
    wire [8*BLOCKS-1:0] word;
    reg [95:0] expected[0:COUNT-1];
    reg [8*WORD_BYTES-1:0] words[0:WORDS_DEPTH-1];
    integer n, wrong;

    instr_ram #(
        .ADDR_WIDTH(ADDR_WIDTH),
        .BLOCKS(BLOCKS),
        .FILE_PREFIX(FILE_PREFIX)
    ) ram (
        .clk(clk),
        .addr(addr),
        .word(word)
    );

    initial begin
        $readmemh(EXPECTED, expected);
        if (WORDS != "") $readmemh(WORDS, words);
        wrong = 0;
        for (n = 0; n < COUNT; n = n + 1) begin
            addr = expected[n][64+:ADDR_WIDTH];
            #1 clk = 1;
            #1 clk = 0;
            if (WORDS != "") begin
                if (words[addr] !== expected[n][0+:8*WORD_BYTES]) begin
                    $display("address %h: word %h, expected %h", addr, words[addr], expected[n][0+:8*WORD_BYTES]);
                    wrong = wrong + 1;
                end
            end else if (word !== expected[n][0+:8*BLOCKS]) begin
                $display("address %h: word %h, expected %h", addr, word, expected[n][0+:8*BLOCKS]);
                wrong = wrong + 1;
            end
        end
        $display("%0d words checked, %0d wrong", COUNT, wrong);
        $finish;
    end
endmodule

// The files read after this one get the default back.
`default_nettype wire
