-- seq_system: the sequencer core with its instruction RAM, loaded from the
-- .dat files of a seqc run.
--
--   PROGRAM            the project name: the RAM loads
--                      PROGRAM_instr_ram_block_N.dat for N = 0, 1, ...
--                      (a path may come before the name)
--   N_8BIT_RAM_CHUNKS  the number of those files, __n_8bit_ram_chunks of
--                      the program (1 to 8; default 4)
--   the others         the core's; all but PROGRAM are best set from the
--                      associations that `seqsim --vhdl-generics` writes
--                      (see README.md)
--
-- Bytes above the RAM blocks read as 0 in word. The RAM reads synchronously,
-- as the block RAMs of programmable logic do: it is addressed with the core's
-- next pc (iaddr), so that after every rising edge word is the instruction
-- at pc. Between two rising edges the outputs show the cycle that the next
-- edge executes: pc, its instruction word, dout (the out field: "out" is a
-- reserved word in VHDL), creg and sp (the number of stack entries); fault
-- is raised on a word the core cannot run.
--
-- Elaboration stops, before any file is read, where the generics give a
-- core that cannot be built (see seq_config in seq_core.vhd).

library ieee;
use ieee.std_logic_1164.all;
use work.seq_config.all;

entity seq_system is
    generic (
        PROGRAM : string := "sequencer";
        N_8BIT_RAM_CHUNKS : integer := 4;
        SYSTEM_WIDTH : integer := 10;
        DATAOUT_BITS : integer := 8;
        STACK_DEPTH : integer := 5;
        OPCODE_CREG_WIDTH : integer := 4;
        OPCODE_CREG_DEC : integer := 1;
        OPCODE_CREG_LOAD_DATA : integer := 4;
        OPCODE_CREG_LOAD_EDATA : integer := 6;
        OPCODE_CREG_LOAD_STACK : integer := 7;
        OPCODE_CREG_DECN : integer := 8;
        OPCODE_CREG_NOP : integer := 0;
        OPCODE_STACK_WIDTH : integer := 3;
        OPCODE_STACK_PUSH_CREG : integer := 6;
        OPCODE_STACK_PUSH_ADDRESS : integer := 2;
        OPCODE_STACK_POP : integer := 1;
        OPCODE_STACK_NOP : integer := 0;
        OPCODE_STACK_PUSH_DATA : integer := 10;
        OPCODE_STACK_PUSH_EDATA : integer := 14;
        OPCODE_BRANCH_WIDTH : integer := 4;
        OPCODE_BRANCH_NEGATE : integer := 8;
        OPCODE_BRANCH_CREG_ZERO : integer := 1;
        OPCODE_BRANCH_DEFAULT_PASS : integer := 0;
        BR0 : integer := 2;
        BR1 : integer := 3;
        BR2 : integer := 4;
        BR3 : integer := 5;
        BR4 : integer := 6;
        BR5 : integer := 7;
        BR6 : integer := 8;
        BR7 : integer := 9;
        BR8 : integer := 10;
        BR9 : integer := 11;
        BR10 : integer := 12;
        BR11 : integer := 13;
        BR12 : integer := 14;
        BR13 : integer := 15;
        BR14 : integer := 16;
        BR15 : integer := 17;
        BR16 : integer := 18;
        BR17 : integer := 19;
        BR18 : integer := 20;
        BR19 : integer := 21;
        BR20 : integer := 22;
        BR21 : integer := 23;
        BR22 : integer := 24;
        BR23 : integer := 25;
        BR24 : integer := 26;
        BR25 : integer := 27;
        BR26 : integer := 28;
        BR27 : integer := 29;
        BR28 : integer := 30;
        BR29 : integer := 31;
        BR30 : integer := 32;
        BR31 : integer := 33;
        OPCODE_ADDGEN_WIDTH : integer := 3;
        OPCODE_ADDGEN_CONTINUE : integer := 0;
        OPCODE_ADDGEN_DATA : integer := 2;
        OPCODE_ADDGEN_STACK : integer := 4;
        OPCODE_ADDGEN_EDATA : integer := 6;
        OPCODE_ADDGEN_WAIT_CREG : integer := 1;
        OPCODE_ADDGEN_WAIT : integer := 1
    );
    port (
        clk : in std_logic;
        rst : in std_logic;
        br : in std_logic_vector(31 downto 0);  -- bit n is BRn
        data_in : in std_logic_vector(vector_width(SYSTEM_WIDTH) - 1 downto 0);
        pc : out std_logic_vector(vector_width(SYSTEM_WIDTH) - 1 downto 0);
        word : out std_logic_vector(63 downto 0);
        dout : out std_logic_vector(out_width(DATAOUT_BITS) - 1 downto 0);  -- the out field
        creg : out std_logic_vector(vector_width(SYSTEM_WIDTH) - 1 downto 0);
        sp : out std_logic_vector(sp_width(STACK_DEPTH) - 1 downto 0);
        fault : out std_logic
    );
end entity;

architecture rtl of seq_system is
    constant CHECKED : boolean := configuration_checked("seq_system", N_8BIT_RAM_CHUNKS,
        OPCODE_ADDGEN_WIDTH, OPCODE_BRANCH_WIDTH, OPCODE_CREG_WIDTH, OPCODE_STACK_WIDTH,
        SYSTEM_WIDTH, DATAOUT_BITS, STACK_DEPTH);

    constant WV : positive := vector_width(SYSTEM_WIDTH);
    constant BLOCKS : positive := clamp(N_8BIT_RAM_CHUNKS, 1, 8);

    signal iaddr : std_logic_vector(WV - 1 downto 0);
    signal ram_data : std_logic_vector(8 * BLOCKS - 1 downto 0) := (others => '0');
    signal full_word : std_logic_vector(63 downto 0) := (others => '0');
begin
    ram : entity work.instr_ram
        generic map (
            ADDR_WIDTH => WV,
            BLOCKS => BLOCKS,
            FILE_PREFIX => PROGRAM & "_instr_ram_block_"
        )
        port map (
            clk => clk,
            addr => iaddr,
            word => ram_data
        );

    full_word(8 * BLOCKS - 1 downto 0) <= ram_data;
    upper_bytes : if BLOCKS < 8 generate
        full_word(63 downto 8 * BLOCKS) <= (others => '0');
    end generate;
    word <= full_word;

    core : entity work.seq_core
        generic map (
            N_8BIT_RAM_CHUNKS => N_8BIT_RAM_CHUNKS,
            SYSTEM_WIDTH => SYSTEM_WIDTH,
            DATAOUT_BITS => DATAOUT_BITS,
            STACK_DEPTH => STACK_DEPTH,
            OPCODE_CREG_WIDTH => OPCODE_CREG_WIDTH,
            OPCODE_CREG_DEC => OPCODE_CREG_DEC,
            OPCODE_CREG_LOAD_DATA => OPCODE_CREG_LOAD_DATA,
            OPCODE_CREG_LOAD_EDATA => OPCODE_CREG_LOAD_EDATA,
            OPCODE_CREG_LOAD_STACK => OPCODE_CREG_LOAD_STACK,
            OPCODE_CREG_DECN => OPCODE_CREG_DECN,
            OPCODE_CREG_NOP => OPCODE_CREG_NOP,
            OPCODE_STACK_WIDTH => OPCODE_STACK_WIDTH,
            OPCODE_STACK_PUSH_CREG => OPCODE_STACK_PUSH_CREG,
            OPCODE_STACK_PUSH_ADDRESS => OPCODE_STACK_PUSH_ADDRESS,
            OPCODE_STACK_POP => OPCODE_STACK_POP,
            OPCODE_STACK_NOP => OPCODE_STACK_NOP,
            OPCODE_STACK_PUSH_DATA => OPCODE_STACK_PUSH_DATA,
            OPCODE_STACK_PUSH_EDATA => OPCODE_STACK_PUSH_EDATA,
            OPCODE_BRANCH_WIDTH => OPCODE_BRANCH_WIDTH,
            OPCODE_BRANCH_NEGATE => OPCODE_BRANCH_NEGATE,
            OPCODE_BRANCH_CREG_ZERO => OPCODE_BRANCH_CREG_ZERO,
            OPCODE_BRANCH_DEFAULT_PASS => OPCODE_BRANCH_DEFAULT_PASS,
            BR0 => BR0,
            BR1 => BR1,
            BR2 => BR2,
            BR3 => BR3,
            BR4 => BR4,
            BR5 => BR5,
            BR6 => BR6,
            BR7 => BR7,
            BR8 => BR8,
            BR9 => BR9,
            BR10 => BR10,
            BR11 => BR11,
            BR12 => BR12,
            BR13 => BR13,
            BR14 => BR14,
            BR15 => BR15,
            BR16 => BR16,
            BR17 => BR17,
            BR18 => BR18,
            BR19 => BR19,
            BR20 => BR20,
            BR21 => BR21,
            BR22 => BR22,
            BR23 => BR23,
            BR24 => BR24,
            BR25 => BR25,
            BR26 => BR26,
            BR27 => BR27,
            BR28 => BR28,
            BR29 => BR29,
            BR30 => BR30,
            BR31 => BR31,
            OPCODE_ADDGEN_WIDTH => OPCODE_ADDGEN_WIDTH,
            OPCODE_ADDGEN_CONTINUE => OPCODE_ADDGEN_CONTINUE,
            OPCODE_ADDGEN_DATA => OPCODE_ADDGEN_DATA,
            OPCODE_ADDGEN_STACK => OPCODE_ADDGEN_STACK,
            OPCODE_ADDGEN_EDATA => OPCODE_ADDGEN_EDATA,
            OPCODE_ADDGEN_WAIT_CREG => OPCODE_ADDGEN_WAIT_CREG,
            OPCODE_ADDGEN_WAIT => OPCODE_ADDGEN_WAIT
        )
        port map (
            clk => clk,
            rst => rst,
            br => br,
            data_in => data_in,
            word => full_word,
            iaddr => iaddr,
            pc => pc,
            dout => dout,
            creg => creg,
            sp => sp,
            fault => fault
        );
end architecture;
