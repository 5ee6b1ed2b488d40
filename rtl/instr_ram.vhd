-- instr_ram: the sequencer's instruction RAM, initialised from the per-block
-- .dat files that seqc writes.
--
-- Block i is an 8-bit-wide RAM of 2**ADDR_WIDTH words that holds byte i of
-- every instruction word (bits 8i to 8i+7), so BLOCKS blocks make a word of
-- 8*BLOCKS bits. Each block's file, FILE_PREFIX followed by the block number
-- and ".dat", is read when the design is elaborated: hexadecimal bytes, one
-- per word from address 0 on, and "@ADDRESS" lines (a hexadecimal
-- instruction address) that move on to that word, so every byte lands at its
-- instruction's address; the words that the file does not set hold 0. "//"
-- and "/* */" comments and "_" inside a number are allowed, as in the files
-- of other tools.
--
--   ADDR_WIDTH   the instruction address width, __system_width (default 10;
--                at most 30, as 2**ADDR_WIDTH must be an integer)
--   BLOCKS       the number of RAM blocks, __n_8bit_ram_chunks (1 to 8)
--   FILE_PREFIX  the path and name of the files before the block number:
--                "blink_instr_ram_block_" for the files of project blink
--
-- The read is synchronous, as in the block RAMs of programmable logic: word
-- is the instruction at the address of the previous rising clock edge. The
-- design never writes the RAM: synthesis makes a block ROM of it, with the
-- contents of the files.

library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;

entity instr_ram is
    generic (
        ADDR_WIDTH : integer := 10;
        BLOCKS : integer := 4;
        FILE_PREFIX : string := "sequencer_instr_ram_block_"
    );
    port (
        clk : in std_logic;
        addr : in std_logic_vector(ADDR_WIDTH - 1 downto 0);
        word : out std_logic_vector(8 * BLOCKS - 1 downto 0) := (others => '0')  -- 0 until the first edge
    );
end entity;

architecture rtl of instr_ram is
    function address_width_checked return boolean is
    begin
        assert ADDR_WIDTH >= 0 and ADDR_WIDTH <= 30
            report "instr_ram: ADDR_WIDTH = " & integer'image(ADDR_WIDTH)
                   & " lies outside 0 to 30: the RAM of 2**ADDR_WIDTH words cannot be built"
            severity failure;
        return true;
    end function;
    constant CHECKED : boolean := address_width_checked;

    constant WORDS : positive := 2 ** ADDR_WIDTH;
    -- A part of the contents that the initialisation builds at a time: the
    -- simulators' limits on the size of one variable stay far away.
    constant PART : positive := 4096;
    constant BEYOND : natural := 2 ** 30;  -- an address past every RAM

    -- The RAM and its parts are descending arrays, their index subtype too,
    -- so that the parts joined by "&" stay descending in every tool (GHDL
    -- 2.0's synthesis gives a join the direction of the index subtype).
    subtype byte is std_logic_vector(7 downto 0);
    subtype address_index is integer range WORDS - 1 downto 0;
    type byte_array is array (address_index range <>) of byte;

    function is_blank(c : character) return boolean is
    begin
        return c = ' ' or c = HT or c = CR or c = LF or c = FF or c = VT;
    end function;

    -- The value of the hexadecimal digit C, or -1.
    function digit_value(c : character) return integer is
    begin
        case c is
            when '0' to '9' => return character'pos(c) - character'pos('0');
            when 'a' to 'f' => return character'pos(c) - character'pos('a') + 10;
            when 'A' to 'F' => return character'pos(c) - character'pos('A') + 10;
            when others => return -1;
        end case;
    end function;

    -- The hexadecimal number TEXT ("_" skipped), at most BEYOND; -1 where
    -- TEXT is no such number.
    function number_value(text : string) return integer is
        variable result : natural := 0;
        variable digits : natural := 0;
    begin
        for k in text'range loop
            if text(k) /= '_' then
                if digit_value(text(k)) < 0 then
                    return -1;
                end if;
                if result < BEYOND / 16 then
                    result := result * 16 + digit_value(text(k));
                else
                    result := BEYOND;
                end if;
                digits := digits + 1;
            end if;
        end loop;
        if digits = 0 then
            return -1;
        end if;
        return result;
    end function;

    -- Where the token that begins at FIRST in TEXT ends: before a blank or
    -- a comment.
    function token_end(text : string; first : positive) return positive is
        variable k : positive := first;
    begin
        while k < text'high and not is_blank(text(k + 1)) and text(k + 1) /= '/' loop
            k := k + 1;
        end loop;
        return k;
    end function;

    -- Stops elaboration with what is wrong in line LINE_NUMBER of NAME.
    procedure refuse(name : string; line_number : positive; what : string) is
    begin
        report "instr_ram: " & name & ":" & integer'image(line_number) & ": " & what severity failure;
    end procedure;

    -- Where the reading of a file stands: the address of the next byte,
    -- the line, inside a /* */ comment or not, the warning given or not.
    type reading is record
        address : natural;
        line_number : natural;
        in_comment : boolean;
        warned : boolean;
    end record;

    -- The token TOKEN of file NAME, an @address or a byte, into RESULT where
    -- the byte's address lies in its range.
    procedure take_token(name, token : string; at : inout reading; result : inout byte_array) is
        variable number : integer := -1;
    begin
        if token(token'low) = '@' then
            if token'length > 1 then
                number := number_value(token(token'low + 1 to token'high));
            end if;
            if number < 0 then
                refuse(name, at.line_number, "'" & token & "' is no address");
            end if;
            at.address := number;
            return;
        end if;
        number := number_value(token);
        if number < 0 or number > 255 then
            refuse(name, at.line_number, "'" & token & "' is no hexadecimal byte");
        end if;
        if at.address >= result'low and at.address <= result'high then
            result(at.address) := std_logic_vector(to_unsigned(number, 8));
        end if;
        if result'high = WORDS - 1 and at.address >= WORDS and not at.warned then
            at.warned := true;
            report "instr_ram: " & name & ":" & integer'image(at.line_number) & ": bytes beyond the "
                   & integer'image(WORDS) & " words of the RAM are left out"
                severity warning;
        end if;
        if at.address < BEYOND then
            at.address := at.address + 1;
        end if;
    end procedure;

    -- The line TEXT of file NAME: its tokens, outside the comments.
    procedure take_line(name, text : string; at : inout reading; result : inout byte_array) is
        variable k : natural := text'low;
        variable last : natural;
    begin
        while k <= text'high loop
            if at.in_comment then
                if text(k) = '*' and k < text'high and text(k + 1) = '/' then
                    at.in_comment := false;
                    k := k + 1;
                end if;
            elsif text(k) = '/' and k < text'high and text(k + 1) = '/' then
                return;
            elsif text(k) = '/' and k < text'high and text(k + 1) = '*' then
                at.in_comment := true;
                k := k + 1;
            elsif not is_blank(text(k)) then
                last := token_end(text, k);
                take_token(name, text(k to last), at, result);
                k := last;
            end if;
            k := k + 1;
        end loop;
    end procedure;

    -- The words HIGH down to LOW of the .dat file NAME, 0 where it sets none.
    impure function contents_part(name : string; low, high : natural) return byte_array is
        file dat : text open read_mode is name;
        variable text_line : line;
        variable result : byte_array(high downto low) := (others => (others => '0'));
        variable at : reading := (address => 0, line_number => 0, in_comment => false, warned => false);
    begin
        while not endfile(dat) loop
            readline(dat, text_line);
            at.line_number := at.line_number + 1;
            take_line(name, text_line.all, at, result);
        end loop;
        return result;
    end function;

    -- The words HIGH down to LOW of the .dat file NAME, read a part at a
    -- time. (Descending: GHDL 2.0's synthesis drops the contents of a memory
    -- whose only bits other than 0 lie in its topmost 32 bits, which are the
    -- last four words of a descending array, but would be the first four of
    -- an ascending one.)
    impure function contents(name : string; low, high : natural) return byte_array is
    begin
        if high - low < PART then
            return contents_part(name, low, high);
        end if;
        return contents(name, (low + high) / 2 + 1, high) & contents(name, low, (low + high) / 2);
    end function;
begin
    ram_blocks : for i in 0 to BLOCKS - 1 generate
        constant FILE_NAME : string := FILE_PREFIX & character'val(character'pos('0') + i) & ".dat";
        signal q : byte := (others => '0');
    begin
        read_port : process (clk)
            variable ram : byte_array(WORDS - 1 downto 0) := contents(FILE_NAME, 0, WORDS - 1);
        begin
            if rising_edge(clk) then
                q <= ram(to_integer(unsigned(addr)));
            end if;
        end process;
        word(8 * i + 7 downto 8 * i) <= q;
    end generate;
end architecture;
