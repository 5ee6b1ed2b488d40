-- seq_tb: runs a program on seq_system and prints one line per cycle with
-- the first six columns of seqsim's trace: the cycle, pc, the word, out, creg
-- and the stack depth, as the cycle starts; then the core's fault output.
--
-- The instance dut is a component that a configuration binds to seq_system
-- with the program's generic map: PROGRAM and the associations that
-- `seqsim --vhdl-generics PROGRAM_symbols.txt` writes (see README.md):
--
--   configuration seq_tb_blink of seq_tb is
--       for bench
--           for dut : seq_system
--               use entity work.seq_system generic map (
--                   PROGRAM => "blink",
--                   ...the lines of seqsim --vhdl-generics...
--               );
--           end for;
--       end for;
--   end configuration;
--
-- The bench's own generics give the port widths (the same values as the
-- generic map), the number of cycles and the inputs:
--
--   ghdl -r --std=93 seq_tb_blink -gSYSTEM_WIDTH=10 -gDATAOUT_BITS=8 -gSTACK_DEPTH=5 \
--       -gCYCLES=1000 -gEVENTS=events.txt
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
        SYSTEM_WIDTH : integer := 10;
        DATAOUT_BITS : integer := 8;
        STACK_DEPTH : integer := 5;
        CYCLES : natural := 10000;
        EVENTS : string := ""
    );
end entity;

architecture bench of seq_tb is
    component seq_system is
        generic (
            SYSTEM_WIDTH : integer;
            DATAOUT_BITS : integer;
            STACK_DEPTH : integer
        );
        port (
            clk : in std_logic;
            rst : in std_logic;
            br : in std_logic_vector(31 downto 0);
            data_in : in std_logic_vector(vector_width(SYSTEM_WIDTH) - 1 downto 0);
            pc : out std_logic_vector(vector_width(SYSTEM_WIDTH) - 1 downto 0);
            word : out std_logic_vector(63 downto 0);
            dout : out std_logic_vector(out_width(DATAOUT_BITS) - 1 downto 0);
            creg : out std_logic_vector(vector_width(SYSTEM_WIDTH) - 1 downto 0);
            sp : out std_logic_vector(sp_width(STACK_DEPTH) - 1 downto 0);
            fault : out std_logic
        );
    end component;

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
    dut : seq_system
        generic map (
            SYSTEM_WIDTH => SYSTEM_WIDTH,
            DATAOUT_BITS => DATAOUT_BITS,
            STACK_DEPTH => STACK_DEPTH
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
