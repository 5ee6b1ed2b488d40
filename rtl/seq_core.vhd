-- seq_core: the sequencer that runs seqc's microcode, one instruction per
-- clock cycle; seq_config, at the top of this file, holds what seq_core,
-- seq_system and the designs around them make of the generics.
--
-- The instruction word, from bit 0 up (A, B, C, S: the field widths, W the
-- system width):
--
--   | addgen A | branch B | creg C | stack S | op_data W | out DATAOUT_BITS |
--
-- Bits past bit 63 read as 0. Every code is compared as seqc writes it, cut
-- to its field's width; where two codes of a field are equal, the first one
-- in the order of the generics below wins. PC, CREG, the stack entries and
-- data_in are W bits wide and wrap modulo 2**W.
--
-- One cycle executes the word at pc. When its condition passes, the next pc
-- comes from the source (continue: pc+1, data: op_data, stack: the top entry,
-- edata: data_in), and the CREG and stack operations run, all reading the
-- state before the cycle. When it fails, nothing but pc changes: pc+1, or pc
-- itself for an instruction that waits; one that also counts down while
-- waiting decrements a CREG that is not 0, and goes on with pc+1 once CREG
-- is 0.
--
-- Timing: a rising edge of clk with rst high sets pc and CREG to 0 and
-- empties the stack; every rising edge with rst low executes one cycle,
-- sampling br and data_in. Between two edges pc, dout, creg and sp show the
-- cycle that the next edge executes, and word must be the instruction at pc.
-- iaddr is the address of the instruction of the cycle after the next edge:
-- a synchronous RAM read at iaddr on the same edge gives exactly that word
-- (see seq_system).
--
-- A word that the core cannot run (a field that matches no configured code,
-- a stack read or pop of the empty stack or a push onto a full one, where the
-- condition passes) raises fault; the core then keeps its state, and so stays
-- at that instruction.
--
-- The output field is the port dout: "out" is a reserved word in VHDL.

library ieee;
use ieee.std_logic_1164.all;

package seq_config is
    -- VALUE taken as the nearest of LOW to HIGH.
    function clamp(value, low, high : integer) return integer;

    -- The width of the W-bit vectors (data_in, iaddr, pc, creg): SYSTEM_WIDTH
    -- taken as 0 to 32, and at least one bit; bits above the width are
    -- ignored on input and 0 on output.
    function vector_width(system_width : integer) return positive;

    -- The width of dout: DATAOUT_BITS taken as 1 to 64.
    function out_width(dataout_bits : integer) return positive;

    -- The width of sp, which counts 0 to the stack depth.
    function sp_width(stack_depth : integer) return positive;

    -- Stops elaboration, with a message from UNIT that names the generics
    -- and their values, where the core cannot be built as configured: a
    -- block count outside 1 to 8, a word whose fields reach past the bits of
    -- the RAM blocks (fields that would silently read 0), a stack depth
    -- outside 1 to 65536. True otherwise.
    function configuration_checked(unit : string;
                                   n_8bit_ram_chunks, addgen_width, branch_width, creg_width,
                                   stack_width, system_width, dataout_bits, stack_depth : integer)
        return boolean;
end package;

package body seq_config is
    function clamp(value, low, high : integer) return integer is
    begin
        if value < low then
            return low;
        elsif value > high then
            return high;
        end if;
        return value;
    end function;

    function vector_width(system_width : integer) return positive is
    begin
        return clamp(system_width, 1, 32);
    end function;

    function out_width(dataout_bits : integer) return positive is
    begin
        return clamp(dataout_bits, 1, 64);
    end function;

    -- Enough bits for 0 to the depth (taken as 1 to 65536).
    function sp_width(stack_depth : integer) return positive is
        variable bits : positive := 1;
    begin
        while 2 ** bits <= clamp(stack_depth, 1, 65536) loop
            bits := bits + 1;
        end loop;
        return bits;
    end function;

    function configuration_checked(unit : string;
                                   n_8bit_ram_chunks, addgen_width, branch_width, creg_width,
                                   stack_width, system_width, dataout_bits, stack_depth : integer)
        return boolean is
        -- The first bit of the out field, and the bits the word uses.
        constant AT_OUT : natural := clamp(addgen_width, 0, 32) + clamp(branch_width, 0, 32)
                                     + clamp(creg_width, 0, 32) + clamp(stack_width, 0, 32)
                                     + clamp(system_width, 0, 32);
        constant USED : natural := clamp(AT_OUT + out_width(dataout_bits), 0, 64);
    begin
        assert n_8bit_ram_chunks >= 1 and n_8bit_ram_chunks <= 8
            report unit & ": N_8BIT_RAM_CHUNKS = " & integer'image(n_8bit_ram_chunks)
                   & " lies outside 1 to 8"
            severity failure;
        assert n_8bit_ram_chunks < 1 or n_8bit_ram_chunks > 8 or USED <= 8 * n_8bit_ram_chunks
            report unit & ": the word uses " & integer'image(USED) & " bits (OPCODE_ADDGEN_WIDTH = "
                   & integer'image(addgen_width) & ", OPCODE_BRANCH_WIDTH = " & integer'image(branch_width)
                   & ", OPCODE_CREG_WIDTH = " & integer'image(creg_width) & ", OPCODE_STACK_WIDTH = "
                   & integer'image(stack_width) & ", SYSTEM_WIDTH = " & integer'image(system_width)
                   & ", DATAOUT_BITS = " & integer'image(dataout_bits) & "), more than the "
                   & integer'image(8 * n_8bit_ram_chunks) & " bits of N_8BIT_RAM_CHUNKS = "
                   & integer'image(n_8bit_ram_chunks) & " RAM blocks"
            severity failure;
        assert stack_depth >= 1 and stack_depth <= 65536
            report unit & ": STACK_DEPTH = " & integer'image(stack_depth) & " lies outside 1 to 65536"
            severity failure;
        return true;
    end function;
end package body;

library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.seq_config.all;

entity seq_core is
    generic (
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
        word : in std_logic_vector(63 downto 0);  -- the instruction at pc
        iaddr : out std_logic_vector(vector_width(SYSTEM_WIDTH) - 1 downto 0);
        pc : out std_logic_vector(vector_width(SYSTEM_WIDTH) - 1 downto 0);
        dout : out std_logic_vector(out_width(DATAOUT_BITS) - 1 downto 0);  -- the out field
        creg : out std_logic_vector(vector_width(SYSTEM_WIDTH) - 1 downto 0);
        sp : out std_logic_vector(sp_width(STACK_DEPTH) - 1 downto 0);  -- the number of stack entries
        fault : out std_logic
    );
end entity;

architecture rtl of seq_core is
    constant CHECKED : boolean := configuration_checked("seq_core", N_8BIT_RAM_CHUNKS,
        OPCODE_ADDGEN_WIDTH, OPCODE_BRANCH_WIDTH, OPCODE_CREG_WIDTH, OPCODE_STACK_WIDTH,
        SYSTEM_WIDTH, DATAOUT_BITS, STACK_DEPTH);

    -- ---- widths and field positions ----

    constant W : natural := clamp(SYSTEM_WIDTH, 0, 32);
    constant WV : positive := vector_width(SYSTEM_WIDTH);  -- width of the W-bit vectors
    constant DOUT_WIDTH : positive := out_width(DATAOUT_BITS);
    constant DEPTH : positive := clamp(STACK_DEPTH, 1, 65536);
    constant SPW : positive := sp_width(STACK_DEPTH);

    constant A : natural := clamp(OPCODE_ADDGEN_WIDTH, 0, 32);
    constant B : natural := clamp(OPCODE_BRANCH_WIDTH, 0, 32);
    constant C : natural := clamp(OPCODE_CREG_WIDTH, 0, 32);
    constant S : natural := clamp(OPCODE_STACK_WIDTH, 0, 32);
    constant AT_BRANCH : natural := A;
    constant AT_CREG : natural := AT_BRANCH + B;
    constant AT_STACK : natural := AT_CREG + C;
    constant AT_DATA : natural := AT_STACK + S;
    constant AT_OUT : natural := AT_DATA + W;

    -- A field or a configured code. (A std_logic_vector: its comparisons
    -- are the predefined ones, which take an undefined word, before the RAM
    -- has been read, without a warning.)
    subtype code is std_logic_vector(31 downto 0);
    subtype value is unsigned(WV - 1 downto 0);  -- a W-bit value

    -- SIZE bits whose low WIDTH bits are those of WORD from bit AT, the
    -- bits past bit 63 and above WIDTH 0.
    function bits(instruction : std_logic_vector(63 downto 0); at, width, size : natural)
        return std_logic_vector is
        variable result : std_logic_vector(size - 1 downto 0) := (others => '0');
    begin
        for i in 0 to size - 1 loop
            if i < width and at + i <= 63 then
                result(i) := instruction(at + i);
            end if;
        end loop;
        return result;
    end function;

    -- The code NUMBER (a signed 32-bit number) cut to a field of WIDTH bits.
    function cut(number : integer; width : natural) return code is
        variable result : code := std_logic_vector(to_signed(number, 32));
    begin
        for i in 0 to 31 loop
            if i >= width then
                result(i) := '0';
            end if;
        end loop;
        return result;
    end function;

    constant NO_BITS : code := (others => '0');

    -- FIELD holds all the bits of REQUIRED, which is not 0.
    function holds(field, required : code) return boolean is
    begin
        return required /= NO_BITS and (field and required) = required;
    end function;

    constant W_MASK : value := resize(unsigned(cut(-1, W)), WV);

    -- ---- the configured codes, cut to their fields ----

    constant AG_CONTINUE : code := cut(OPCODE_ADDGEN_CONTINUE, A);
    constant AG_DATA : code := cut(OPCODE_ADDGEN_DATA, A);
    constant AG_STACK : code := cut(OPCODE_ADDGEN_STACK, A);
    constant AG_EDATA : code := cut(OPCODE_ADDGEN_EDATA, A);
    constant AG_WAIT : code := cut(OPCODE_ADDGEN_WAIT, A);
    constant AG_WAIT_CREG : code := cut(OPCODE_ADDGEN_WAIT_CREG, A);

    constant CR_NOP : code := cut(OPCODE_CREG_NOP, C);
    constant CR_DEC : code := cut(OPCODE_CREG_DEC, C);
    constant CR_LOAD_DATA : code := cut(OPCODE_CREG_LOAD_DATA, C);
    constant CR_LOAD_EDATA : code := cut(OPCODE_CREG_LOAD_EDATA, C);
    constant CR_LOAD_STACK : code := cut(OPCODE_CREG_LOAD_STACK, C);
    constant CR_DECN : code := cut(OPCODE_CREG_DECN, C);

    constant ST_NOP : code := cut(OPCODE_STACK_NOP, S);
    constant ST_POP : code := cut(OPCODE_STACK_POP, S);
    constant ST_PUSH_ADDRESS : code := cut(OPCODE_STACK_PUSH_ADDRESS, S);
    constant ST_PUSH_CREG : code := cut(OPCODE_STACK_PUSH_CREG, S);
    constant ST_PUSH_DATA : code := cut(OPCODE_STACK_PUSH_DATA, S);
    constant ST_PUSH_EDATA : code := cut(OPCODE_STACK_PUSH_EDATA, S);

    constant BR_DEFAULT_PASS : code := cut(OPCODE_BRANCH_DEFAULT_PASS, B);
    constant BR_CREG_ZERO : code := cut(OPCODE_BRANCH_CREG_ZERO, B);
    constant BR_NEGATE : code := cut(OPCODE_BRANCH_NEGATE, B);

    type code_array is array (0 to 31) of code;
    constant BR_CODES : code_array := (
        cut(BR0, B), cut(BR1, B), cut(BR2, B), cut(BR3, B), cut(BR4, B), cut(BR5, B), cut(BR6, B),
        cut(BR7, B), cut(BR8, B), cut(BR9, B), cut(BR10, B), cut(BR11, B), cut(BR12, B), cut(BR13, B),
        cut(BR14, B), cut(BR15, B), cut(BR16, B), cut(BR17, B), cut(BR18, B), cut(BR19, B),
        cut(BR20, B), cut(BR21, B), cut(BR22, B), cut(BR23, B), cut(BR24, B), cut(BR25, B),
        cut(BR26, B), cut(BR27, B), cut(BR28, B), cut(BR29, B), cut(BR30, B), cut(BR31, B));

    -- What the decoded fields select.
    type source is (SRC_CONTINUE, SRC_DATA, SRC_STACK, SRC_EDATA);
    type creg_operation is (CR_OP_NOP, CR_OP_DEC, CR_OP_LOAD_DATA, CR_OP_LOAD_EDATA, CR_OP_LOAD_STACK);
    type stack_operation is (ST_OP_NOP, ST_OP_POP, ST_OP_PUSH_ADDRESS, ST_OP_PUSH_CREG, ST_OP_PUSH_DATA,
                             ST_OP_PUSH_EDATA);

    -- ---- the state ----

    type stack_array is array (0 to DEPTH - 1) of value;
    signal stack : stack_array;  -- only the entries below sp are ever read
    signal pc_q, creg_q : value := (others => '0');
    signal sp_q : unsigned(SPW - 1 downto 0) := (others => '0');

    -- ---- the fields and what they decode to ----

    signal f_addgen, f_branch, f_creg, f_stack : code := (others => '0');  -- 0 until a word arrives
    signal op_data : value := (others => '0');
    signal src : source;
    signal waits, counts : boolean;  -- the instruction waits; counts CREG down while it waits
    signal wait_ends : boolean;  -- a wait that counts down ends: CREG is 0
    signal cr_op : creg_operation;
    signal st_op : stack_operation;
    signal pass : boolean;  -- the condition passes
    signal src_known, cr_known, st_known, br_known : boolean;

    -- ---- one cycle ----

    signal empty, full, faults, run : boolean;
    signal top, din, pc_next, creg_less, target, pushed, pc_after, creg_after : value;
begin
    f_addgen <= bits(word, 0, A, 32);
    f_branch <= bits(word, AT_BRANCH, B, 32);
    f_creg <= bits(word, AT_CREG, C, 32);
    f_stack <= bits(word, AT_STACK, S, 32);
    op_data <= unsigned(bits(word, AT_DATA, W, WV));
    dout <= bits(word, AT_OUT, DOUT_WIDTH, DOUT_WIDTH);

    -- addgen: the wait bits (of the wait code, or else of the wait_creg
    -- code), and the source in the rest.
    decode_addgen : process (f_addgen)
        variable rest : code;
    begin
        if holds(f_addgen, AG_WAIT) then
            rest := f_addgen and not AG_WAIT;
        elsif holds(f_addgen, AG_WAIT_CREG) then
            rest := f_addgen and not AG_WAIT_CREG;
        else
            rest := f_addgen;
        end if;
        waits <= holds(f_addgen, AG_WAIT) or holds(f_addgen, AG_WAIT_CREG);
        src_known <= true;
        if rest = AG_CONTINUE then
            src <= SRC_CONTINUE;
        elsif rest = AG_DATA then
            src <= SRC_DATA;
        elsif rest = AG_STACK then
            src <= SRC_STACK;
        elsif rest = AG_EDATA then
            src <= SRC_EDATA;
        else
            src <= SRC_CONTINUE;
            src_known <= false;
        end if;
    end process;

    -- creg: the count-down-while-waiting bits, and the operation in the rest.
    decode_creg : process (f_creg)
        variable rest : code;
    begin
        rest := f_creg;
        if holds(f_creg, CR_DECN) then
            rest := f_creg and not CR_DECN;
        end if;
        counts <= holds(f_creg, CR_DECN);
        cr_known <= true;
        if rest = CR_NOP then
            cr_op <= CR_OP_NOP;
        elsif rest = CR_DEC then
            cr_op <= CR_OP_DEC;
        elsif rest = CR_LOAD_DATA then
            cr_op <= CR_OP_LOAD_DATA;
        elsif rest = CR_LOAD_EDATA then
            cr_op <= CR_OP_LOAD_EDATA;
        elsif rest = CR_LOAD_STACK then
            cr_op <= CR_OP_LOAD_STACK;
        else
            cr_op <= CR_OP_NOP;
            cr_known <= false;
        end if;
    end process;

    -- stack: the whole field is the operation.
    decode_stack : process (f_stack)
    begin
        st_known <= true;
        if f_stack = ST_NOP then
            st_op <= ST_OP_NOP;
        elsif f_stack = ST_POP then
            st_op <= ST_OP_POP;
        elsif f_stack = ST_PUSH_ADDRESS then
            st_op <= ST_OP_PUSH_ADDRESS;
        elsif f_stack = ST_PUSH_CREG then
            st_op <= ST_OP_PUSH_CREG;
        elsif f_stack = ST_PUSH_DATA then
            st_op <= ST_OP_PUSH_DATA;
        elsif f_stack = ST_PUSH_EDATA then
            st_op <= ST_OP_PUSH_EDATA;
        else
            st_op <= ST_OP_NOP;
            st_known <= false;
        end if;
    end process;

    -- branch: the negate bits, and in the rest the unconditional code, the
    -- CREG test or a branch input (the lowest numbered of those that share
    -- the code).
    decode_branch : process (f_branch, br, creg_q)
        variable rest : code;
        variable test, known : boolean;
    begin
        rest := f_branch;
        if holds(f_branch, BR_NEGATE) then
            rest := f_branch and not BR_NEGATE;
        end if;
        known := true;
        test := true;
        if rest = BR_DEFAULT_PASS then
            test := true;
        elsif rest = BR_CREG_ZERO then
            test := creg_q = 0;
        else
            known := false;
            for n in 31 downto 0 loop
                if rest = BR_CODES(n) then
                    known := true;
                    test := br(n) = '1';
                end if;
            end loop;
        end if;
        br_known <= known;
        pass <= test /= holds(f_branch, BR_NEGATE);
    end process;

    empty <= sp_q = 0;
    full <= sp_q = DEPTH;
    top <= stack(to_integer(sp_q) - 1) when sp_q /= 0 else stack(0);
    din <= unsigned(data_in) and W_MASK;
    pc_next <= (pc_q + 1) and W_MASK;
    creg_less <= (creg_q - 1) and W_MASK;

    -- A field that matches no code, or a stack operation that cannot run.
    check : process (src_known, cr_known, st_known, br_known, pass, src, cr_op, st_op, empty, full)
        variable reads_stack, pushes : boolean;
    begin
        reads_stack := src = SRC_STACK or cr_op = CR_OP_LOAD_STACK or st_op = ST_OP_POP;
        pushes := st_op /= ST_OP_NOP and st_op /= ST_OP_POP;
        faults <= not (src_known and cr_known and st_known and br_known)
                  or (pass and ((reads_stack and empty) or (pushes and full)));
    end process;
    run <= pass and not faults;  -- the CREG and stack operations run
    fault <= '1' when faults else '0';

    with src select target <=
        op_data when SRC_DATA,
        top when SRC_STACK,
        din when SRC_EDATA,
        pc_next when SRC_CONTINUE;

    -- A wait that counts down goes on while CREG is not 0, counting it down.
    wait_ends <= counts and creg_q = 0;

    -- The next pc.
    pc_after <= pc_q when faults
                else target when pass
                else pc_q when waits and not wait_ends
                else pc_next;
    iaddr <= std_logic_vector(pc_after) when rst = '0' else (others => '0');

    next_creg : process (run, faults, pass, cr_op, waits, counts, wait_ends, creg_q, creg_less, op_data, din, top)
    begin
        creg_after <= creg_q;
        if run then
            case cr_op is
                when CR_OP_DEC => creg_after <= creg_less;
                when CR_OP_LOAD_DATA => creg_after <= op_data;
                when CR_OP_LOAD_EDATA => creg_after <= din;
                when CR_OP_LOAD_STACK => creg_after <= top;
                when CR_OP_NOP => null;
            end case;
        elsif not faults and not pass and waits and counts and not wait_ends then
            creg_after <= creg_less;
        end if;
    end process;

    with st_op select pushed <=  -- the value a push puts on the stack
        creg_q when ST_OP_PUSH_CREG,
        op_data when ST_OP_PUSH_DATA,
        din when ST_OP_PUSH_EDATA,
        pc_next when others;

    -- pc, CREG and the stack depth.
    registers : process (clk)
    begin
        if rising_edge(clk) then
            if rst = '1' then
                pc_q <= (others => '0');
                creg_q <= (others => '0');
                sp_q <= (others => '0');
            else
                pc_q <= pc_after;
                creg_q <= creg_after;
                if run and st_op = ST_OP_POP then
                    sp_q <= sp_q - 1;
                elsif run and st_op /= ST_OP_NOP then
                    sp_q <= sp_q + 1;
                end if;
            end if;
        end if;
    end process;

    -- The entries need no reset: only those below sp are ever read. (Each
    -- entry its own register with its own enable: GHDL 2.0's synthesis makes
    -- no flip-flops of a write at a computed index into an array that is
    -- also read combinationally.)
    stack_entries : process (clk)
    begin
        if rising_edge(clk) then
            for i in 0 to DEPTH - 1 loop
                if rst = '0' and run and st_op /= ST_OP_NOP and st_op /= ST_OP_POP and sp_q = i then
                    stack(i) <= pushed;
                end if;
            end loop;
        end if;
    end process;

    pc <= std_logic_vector(pc_q);
    creg <= std_logic_vector(creg_q);
    sp <= std_logic_vector(sp_q);
end architecture;
