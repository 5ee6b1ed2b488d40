-- seq_tb: runs a program on seq_system and prints one line per cycle with
-- the first six columns of seqsim's trace: the cycle, pc, the word, out, creg
-- and the stack depth, as the cycle starts; then the core's fault output.
--
-- The bench has every generic of seq_system, which it passes on to its
-- instance, and two of its own, CYCLES and EVENTS. The program's generic
-- map reaches it in either of two ways:
--
-- * pasted, as `seqsim --vhdl-generics PROGRAM_symbols.txt` writes it, into
--   the generic map of an instance of the bench in a small wrapper (see
--   README.md):
--
--     entity seq_tb_blink is
--         generic (CYCLES : natural := 10000; EVENTS : string := "");
--     end entity;
--     architecture wrapper of seq_tb_blink is
--     begin
--         bench : entity work.seq_tb generic map (
--             CYCLES => CYCLES, EVENTS => EVENTS, PROGRAM => "blink",
--             ...the lines of seqsim --vhdl-generics...
--         );
--     end architecture;
--
--     ghdl -r --std=93 seq_tb_blink -gCYCLES=1000 -gEVENTS=events.txt
--
-- * or each association as a -g option of the bench itself:
--
--     ghdl -r --std=93 seq_tb -gPROGRAM=blink -gN_8BIT_RAM_CHUNKS=4 -gSYSTEM_WIDTH=10 ... \
--         -gCYCLES=1000 -gEVENTS=events.txt
--
-- CYCLES runs that many cycles (default 10000). EVENTS names the file of
-- inputs (none by default): each line "CYCLE BR DATA_IN" (the cycle in
-- decimal, the 32 branch inputs with bit n for BRn and DATA_IN in
-- hexadecimal, cycles in ascending order) gives the inputs from that cycle
-- on; before the first line they are 0.

library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;
use work.seq_config.all;

entity seq_tb is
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
        OPCODE_ADDGEN_WAIT : integer := 1;
        CYCLES : natural := 10000;
        EVENTS : string := ""
    );
end entity;

architecture bench of seq_tb is
    constant WV : positive := vector_width(SYSTEM_WIDTH);

    signal clk : std_logic := '0';
    signal rst : std_logic := '1';
    signal br : std_logic_vector(31 downto 0) := (others => '0');
    signal data_in : std_logic_vector(31 downto 0) := (others => '0');
    signal pc, creg : std_logic_vector(WV - 1 downto 0);
    signal word : std_logic_vector(63 downto 0);
    signal dout : std_logic_vector(out_width(DATAOUT_BITS) - 1 downto 0);
    signal sp : std_logic_vector(sp_width(STACK_DEPTH) - 1 downto 0);
    signal fault : std_logic;

    -- V in hexadecimal, ceil(length / 4) digits, x for a digit with a bit
    -- that is neither 0 nor 1.
    function hex(v : std_logic_vector) return string is
        constant DIGITS : positive := (v'length + 3) / 4;
        constant HEX_DIGITS : string(1 to 16) := "0123456789abcdef";
        variable padded : std_logic_vector(4 * DIGITS - 1 downto 0) := (others => '0');
        variable result : string(1 to DIGITS);
        variable nibble : std_logic_vector(3 downto 0);
    begin
        padded(v'length - 1 downto 0) := v;
        for d in 0 to DIGITS - 1 loop
            nibble := padded(4 * d + 3 downto 4 * d);
            if is_x(nibble) then
                result(DIGITS - d) := 'x';
            else
                result(DIGITS - d) := HEX_DIGITS(to_integer(unsigned(nibble)) + 1);
            end if;
        end loop;
        return result;
    end function;

    -- The next blank-separated hexadecimal number of L as 32 bits; GOOD is
    -- false where there is none.
    procedure read_hex(l : inout line; v : out std_logic_vector(31 downto 0); good : out boolean) is
        variable c : character;
        variable ok, digits : boolean := false;
        variable value : unsigned(31 downto 0) := (others => '0');
        variable d : integer;
    begin
        good := false;
        c := ' ';
        while l'length > 0 and (c = ' ' or c = HT) loop
            read(l, c);
        end loop;
        loop
            case c is
                when '0' to '9' => d := character'pos(c) - character'pos('0');
                when 'a' to 'f' => d := character'pos(c) - character'pos('a') + 10;
                when 'A' to 'F' => d := character'pos(c) - character'pos('A') + 10;
                when others => exit;
            end case;
            value := shift_left(value, 4) or to_unsigned(d, 32);
            digits := true;
            exit when l'length = 0;
            read(l, c, ok);
            exit when not ok;
        end loop;
        v := std_logic_vector(value);
        good := digits;
    end procedure;
begin
    dut : entity work.seq_system
        generic map (
            PROGRAM => PROGRAM,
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
            data_in => data_in(WV - 1 downto 0),
            pc => pc,
            word => word,
            dout => dout,
            creg => creg,
            sp => sp,
            fault => fault
        );

    stimulus : process
        file events_file : text;
        variable status : file_open_status := name_error;
        variable next_cycle : integer := -1;  -- the cycle of the next event, -1 after the last
        variable next_br, next_data_in : std_logic_vector(31 downto 0);

        -- The next line of the events file into next_cycle, next_br and
        -- next_data_in; next_cycle -1 at its end.
        procedure read_event is
            variable l : line;
            variable good_cycle, good_br, good_data_in : boolean := false;
        begin
            next_cycle := -1;
            while status = open_ok and not endfile(events_file) loop
                readline(events_file, l);
                read(l, next_cycle, good_cycle);
                if good_cycle then
                    read_hex(l, next_br, good_br);
                    read_hex(l, next_data_in, good_data_in);
                    assert good_br and good_data_in
                        report "seq_tb: " & EVENTS & ": a line is not 'CYCLE BR DATA_IN'" severity failure;
                    return;
                end if;
                next_cycle := -1;
            end loop;
        end procedure;

        variable l : line;
    begin
        if EVENTS /= "" then
            file_open(status, events_file, EVENTS, read_mode);
            assert status = open_ok report "seq_tb: cannot open the events file " & EVENTS severity failure;
        end if;
        read_event;
        wait for 5 ns;
        clk <= '1';  -- the reset edge: cycle 0
        wait for 5 ns;
        clk <= '0';
        rst <= '0';
        for cycle in 0 to CYCLES - 1 loop
            while next_cycle >= 0 and next_cycle <= cycle loop
                br <= next_br;
                data_in <= next_data_in;
                read_event;
            end loop;
            wait for 1 ns;
            write(l, integer'image(cycle), right, 7);
            write(l, "  " & hex(pc) & "  " & hex(word) & "  " & hex(dout) & "  " & hex(creg) & "  ");
            write(l, integer'image(to_integer(unsigned(sp))) & "  " & std_logic'image(fault)(2));
            writeline(output, l);
            wait for 4 ns;
            clk <= '1';  -- executes the cycle
            wait for 5 ns;
            clk <= '0';
        end loop;
        wait;
    end process;
end architecture;
