// The scanner of seqc: token streams of both modes, and the line state
// (lineno, column, linebuf) seen with each token.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "driver/diagnostics.h"
#include "driver/driver.h"
#include "driver/errors.h"
#include "driver/symtab.h"
#include "gram.tab.hh"
#include "scanner/scanner.h"

namespace {

enum Mode { COMPILE = 0, PREPRO = 1 };

const char *const PRE_MESSAGE = "\n  Starting PREPROCESSOR\n";
const char *const COMPILE_MESSAGE = "\n  Starting Compile\n";

// One token as yylex delivered it, with the line state right after it.
struct Tok {
    int code;
    std::string value; // the number, or the symbol's name; empty otherwise
    int64_t line;
    int64_t col;
    std::string text; // linebuf
};

std::string token_name(int code)
{
    switch (code) {
    case LEFT_OP: return "LEFT_OP";
    case RIGHT_OP: return "RIGHT_OP";
    case EQ_OP: return "EQ_OP";
    case NE_OP: return "NE_OP";
    case DEVICE: return "DEVICE";
    case CONTINUE: return "CONTINUE";
    case DEC: return "DEC";
    case STACK: return "STACK";
    case CREG: return "CREG";
    case LOAD: return "LOAD";
    case WAIT: return "WAIT";
    case THEN: return "THEN";
    case PUSH: return "PUSH";
    case POP: return "POP";
    case TO: return "TO";
    case FROM: return "FROM";
    case LOOP: return "LOOP";
    case GOSUB: return "GOSUB";
    case ADDRESS: return "ADDRESS";
    case PREPROCESSOR: return "PREPROCESSOR";
    case COMPILER: return "COMPILER";
    case PNAME: return "PNAME";
    case PNUMBER: return "PNUMBER";
    case ORG: return "ORG";
    case BRANCH_CONDITION: return "BRANCH_CONDITION";
    case IF: return "IF";
    case ELSE: return "ELSE";
    case WHILE: return "WHILE";
    case GOTO: return "GOTO";
    case RETURN: return "RETURN";
    case NAME: return "NAME";
    case ADR_LABEL: return "ADR_LABEL";
    case SYSTEM_SYMBOL: return "SYSTEM_SYMBOL";
    case PLABEL: return "PLABEL";
    case PROJECT_NAME: return "PROJECT_NAME";
    case DATA_IN: return "DATA_IN";
    case NUMBER: return "NUMBER";
    case DEFAULT_OUT: return "DEFAULT_OUT";
    default:
        if (code > 0 && code < 256)
            return std::string("'") + static_cast<char>(code) + "'";
        return "?" + std::to_string(code);
    }
}

bool is_name_token(int code)
{
    return code == PNAME || code == BRANCH_CONDITION || code == NAME || code == ADR_LABEL ||
           code == SYSTEM_SYMBOL || code == PLABEL || code == PROJECT_NAME;
}

// "NAME:x '=' NUMBER:5": the tokens after the pass-start token.
std::string describe(const std::vector<Tok> &toks)
{
    std::string s;
    for (size_t i = 1; i < toks.size(); ++i) {
        if (!s.empty())
            s += ' ';
        s += token_name(toks[i].code);
        if (!toks[i].value.empty())
            s += ":" + toks[i].value;
    }
    return s;
}

class ScannerTest : public ::testing::Test {
protected:
    void SetUp() override { symtab_init(); }

    void TearDown() override
    {
        for (const std::string &p : paths_)
            std::remove(p.c_str());
        diag_set_current_file(""); // the names of the passes' files are gone
    }

    // Write TEXT to a new temporary file and return its name.
    std::string write_file(const std::string &text)
    {
        static int serial = 0;
        std::string path = testing::TempDir() + "seqc_scanner_" + std::to_string(getpid()) + "_" +
                           std::to_string(serial++) + ".seq";
        std::ofstream(path, std::ios::binary) << text;
        paths_.push_back(path);
        return path;
    }

    // One pass over FILES as the driver runs it; at most LIMIT tokens are read
    // (the pass-start token included). The stdout of the pass goes to out.
    std::vector<Tok> pass(Mode mode, const std::vector<std::string> &files, size_t limit = 100000)
    {
        names_.clear();
        for (const std::string &f : files)
            names_.push_back(const_cast<char *>(f.c_str()));
        names_.push_back(nullptr);
        fileList = names_.data();
        nFiles = static_cast<int>(files.size());
        start_pass(mode);

        std::vector<Tok> toks;
        testing::internal::CaptureStdout();
        if (yywrap() == 0) {
            scanner_restart();
            if (first_line != 0)
                lineno = first_line;
            while (toks.size() < limit) {
                int code = yylex();
                if (code == 0)
                    break;
                Tok t{code, "", lineno, column, linebuf};
                if (code == NUMBER || code == PNUMBER)
                    t.value = std::to_string(yylval.num);
                else if (is_name_token(code))
                    t.value = yylval.sym->name;
                toks.push_back(t);
            }
        }
        out = testing::internal::GetCapturedStdout();
        return toks;
    }

    std::vector<Tok> pass_text(Mode mode, const std::string &text) { return pass(mode, {write_file(text)}); }

    std::string out;        // stdout of the last pass
    int64_t first_line = 0; // where the line count of a pass's first file starts, if not 1

private:
    std::vector<std::string> paths_;
    std::vector<char *> names_;
};

struct Case {
    const char *source;
    Mode mode;
    const char *expected;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << (c.mode ? "prepro: " : "compile: ") << c.source;
}

class ScannerTable : public ScannerTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ScannerTable, Tokens)
{
    const Case &c = GetParam();
    symlook("start")->type = ADR_LABEL;
    std::vector<Tok> toks = pass_text(c.mode, c.source);
    ASSERT_FALSE(toks.empty());
    EXPECT_EQ(toks[0].code, c.mode == PREPRO ? PREPROCESSOR : COMPILER);
    EXPECT_EQ(describe(toks), c.expected);
    // Nothing but the pass's message reaches stdout: no error, no copy by the
    // generator's default rule.
    EXPECT_EQ(out, c.mode == PREPRO ? PRE_MESSAGE : COMPILE_MESSAGE);
}

// Compile mode.
INSTANTIATE_TEST_SUITE_P(
    Compile, ScannerTable,
    ::testing::Values(
        Case{
            "5, if (BR1 == 1) goto start else wait;", COMPILE,
            "NUMBER:5 ',' IF '(' BRANCH_CONDITION:BR1 EQ_OP NUMBER:1 ')' GOTO ADR_LABEL:start ELSE WAIT ';'"},
        Case{"continue default goto gosub if return while device dec creg CREG stack load wait then "
             "push pop to from loop else DATA_IN data_in ADDRESS address",
             COMPILE,
             "CONTINUE DEFAULT_OUT GOTO GOSUB IF RETURN WHILE DEVICE DEC CREG CREG STACK LOAD WAIT THEN "
             "PUSH POP TO FROM LOOP ELSE DATA_IN DATA_IN ADDRESS ADDRESS"},
        Case{"DEFAULT DEFAULT_OUT ORG Creg Goto iff __system_width default_x", COMPILE,
             "NAME:DEFAULT NAME:DEFAULT_OUT NAME:ORG NAME:Creg NAME:Goto NAME:iff NAME:__system_width "
             "NAME:default_x"},
        Case{"; { } , : = ( ) [ ] . & ! ~ - + * / % < > ^ | ?", COMPILE,
             "';' '{' '}' ',' ':' '=' '(' ')' '[' ']' '.' '&' '!' '~' '-' '+' '*' '/' '%' '<' '>' '^' '|' "
             "'?'"},
        Case{"<> <= >= >> << == != === !==", COMPILE,
             "'<' '>' '<' '=' '>' '=' RIGHT_OP LEFT_OP EQ_OP NE_OP EQ_OP '=' NE_OP '='"},
        Case{"0x 0xg 0x123456789 0xFFFFFFFF 0X1f 0x7fffffff 007 0", COMPILE,
             "NUMBER:0 NAME:x NUMBER:0 NAME:xg NUMBER:591751049 NUMBER:-1 NUMBER:31 NUMBER:2147483647 "
             "NUMBER:7 NUMBER:0"},
        Case{"2147483647 2147483648 4294967295 4294967296 4294967297 99999999999 "
             "12345678901234567890123 "
             "77777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777"
             "77777",
             COMPILE,
             "NUMBER:2147483647 NUMBER:-2147483648 NUMBER:-1 NUMBER:0 NUMBER:1 NUMBER:1215752191 "
             "NUMBER:1900168395 NUMBER:1908874353"},
        Case{"12ab 3_x", COMPILE, "NUMBER:12 NAME:ab NUMBER:3 NAME:_x"},
        Case{"a \"b, c;\" d \"\" e", COMPILE, "NAME:a NAME:d NAME:e"},
        Case{"# $ ' @ \\ ` \x01 \x7f \x80 \xff x", COMPILE, "NAME:x"},
        Case{"a\r\nb\r\n", COMPILE, "NAME:a NAME:b"},
        Case{"x \"abc", COMPILE, "NAME:x NAME:abc"}, // a quote with no line end after it: dropped
        Case{"a /* b ; */ c // d ;\n e /* f\n g */ h", COMPILE, "NAME:a NAME:c NAME:e NAME:h"},
        Case{"a /* unterminated\n b", COMPILE, "NAME:a"}, Case{"a//", COMPILE, "NAME:a"},
        // ORG in compile mode: only where the preprocessor pass sees an ORG
        // line, whose address that pass found; the line up to ';' is ORG.
        Case{"ORG: 16;", COMPILE, "ORG ';'"}, Case{"ORG \t : base + 4 ;", COMPILE, "ORG ';'"},
        Case{"ORG: 1:2;", COMPILE, "ORG ';'"}, Case{"ORG: 5 ]; , ;", COMPILE, "ORG ';' ',' ';'"},
        Case{"ORG:", COMPILE, "NAME:ORG ':'"}, Case{"ORG:\n5;", COMPILE, "NAME:ORG ':' NUMBER:5 ';'"},
        Case{"ORG = 5;", COMPILE, "NAME:ORG '=' NUMBER:5 ';'"},
        Case{"ORGX: 1; xORG: 1; org: 1;", COMPILE,
             "NAME:ORGX ':' NUMBER:1 ';' NAME:xORG ':' NUMBER:1 ';' NAME:org ':' NUMBER:1 ';'"}));

// Preprocessor mode, with the initial symbol table.
INSTANTIATE_TEST_SUITE_P(
    Prepro, ScannerTable,
    ::testing::Values(
        // What the preprocessor pass receives, by kind of source text.
        Case{"__top_module_name = my_seq;", PREPRO, "PROJECT_NAME:__top_module_name '=' PNAME:my_seq ';'"},
        Case{"__system_width = 12;", PREPRO, "SYSTEM_SYMBOL:__system_width '=' PNUMBER:12 ';'"},
        Case{"ready = BR3;", PREPRO, "PNAME:ready '=' BRANCH_CONDITION:BR3 ';'"},
        Case{"BR3 = 9;", PREPRO, "BRANCH_CONDITION:BR3 '=' PNUMBER:9 ';'"},
        Case{"x = (1 + 2) * 0x10;", PREPRO, "PNAME:x '=' '(' PNUMBER:1 '+' PNUMBER:2 ')' '*' PNUMBER:16 ';'"},
        Case{"start:", PREPRO, "PLABEL:start ':'"},
        Case{"again: , goto again;", PREPRO, "PLABEL:again ':' ',' ';'"},
        Case{"ORG: 16;", PREPRO, "ORG ':' PNUMBER:16 ';'"}, Case{"0x3, goto next;", PREPRO, "',' ';'"},
        Case{", if (BR1 == 1) goto x else wait;", PREPRO, "',' ';'"},
        Case{"0x5, push 3; , pop to CREG;", PREPRO, "',' ';' ',' ';'"},
        Case{", if (BR1)\n  goto x else wait;", PREPRO, "',' ';'"},
        Case{"default = 5;", PREPRO, "PNAME:default '=' PNUMBER:5 ';'"}, Case{"device (5);", PREPRO, "';'"},
        // Its edge cases.
        Case{"x == 1;", PREPRO, "';'"}, Case{"x = 1 +\n2;", PREPRO, "';'"},
        Case{"lbl :", PREPRO, "PLABEL:lbl ':'"}, Case{"lbl\t:", PREPRO, "PLABEL:lbl ':'"},
        Case{"9lives:", PREPRO, "PLABEL:lives ':'"}, Case{"ORG:", PREPRO, "PLABEL:ORG ':'"},
        Case{"ORG:\n5;", PREPRO, "PLABEL:ORG ':' ';'"}, Case{"org: 16;", PREPRO, "PLABEL:org ':' ';'"},
        Case{"ORG = 5;", PREPRO, "PNAME:ORG '=' PNUMBER:5 ';'"},
        Case{"x = 5 /* note */;", PREPRO, "PNAME:x '=' PNUMBER:5 '/' '*' PNAME:note '*' '/' ';'"},
        Case{"x = 5; /* note */", PREPRO, "PNAME:x '=' PNUMBER:5 ';'"},
        Case{"x = 5; // y = 6;\n/* z:\n */ , ;", PREPRO, "PNAME:x '=' PNUMBER:5 ';' ',' ';'"},
        Case{"x = 1.5;", PREPRO, "PNAME:x '=' PNUMBER:1 '.' PNUMBER:5 ';'"},
        Case{"x=;;", PREPRO, "PNAME:x '=' ';' ';'"},
        Case{"lbl: x = 5; y = 6;", PREPRO,
             "PLABEL:lbl ':' PNAME:x '=' PNUMBER:5 ';' PNAME:y '=' PNUMBER:6 ';'"},
        Case{"ORG: 1:2;", PREPRO, "ORG ':' PNUMBER:1 ':' PNUMBER:2 ';'"},
        Case{"ORG : 0x10 - 2;", PREPRO, "ORG ':' PNUMBER:16 '-' PNUMBER:2 ';'"},
        // A name in an ORG line other than ORG: by its type.
        Case{"ORG: base + 4;", PREPRO, "ORG ':' PNAME:base '+' PNUMBER:4 ';'"},
        Case{"ORG: __system_width | BR1 & ORG;", PREPRO,
             "ORG ':' SYSTEM_SYMBOL:__system_width '|' BRANCH_CONDITION:BR1 '&' ORG ';'"},
        Case{"\"a, b; c\", \"x = 1;\" ;", PREPRO, "',' ';'"},
        Case{"x = !a < b : \"c;", PREPRO, "PNAME:x '=' PNAME:a PNAME:b PNAME:c ';'"},
        Case{"x = 0x;", PREPRO, "PNAME:x '=' PNUMBER:0 PNAME:x ';'"},
        Case{"x = 4294967296 + 4294967295;", PREPRO, "PNAME:x '=' PNUMBER:0 '+' PNUMBER:-1 ';'"},
        Case{"x = y = 1;", PREPRO, "PNAME:x '=' PNAME:y '=' PNUMBER:1 ';'"},
        Case{"abc, x = 3;", PREPRO, "',' PNAME:x '=' PNUMBER:3 ';'"}, Case{"x = 5\r\n;", PREPRO, "';'"},
        Case{"a\r\n, ;\r\n", PREPRO, "',' ';'"},
        // Digits before a lone '=' or ':' or the end of the input: no
        // construct begins in them, but one can begin at the letter after.
        Case{"123=4;", PREPRO, "';'"}, Case{"1234:", PREPRO, ""}, Case{"1234", PREPRO, ""},
        Case{"12ab=3;", PREPRO, "PNAME:ab '=' PNUMBER:3 ';'"},
        Case{"0x1f=2;", PREPRO, "PNAME:x1f '=' PNUMBER:2 ';'"},
        Case{"(99lives: , dec;", PREPRO, "PLABEL:lives ':' ',' ';'"},
        Case{"ab12 34=5; 5 6:", PREPRO, "';'"}));

// The input ends inside a block comment, a line comment, or at once.
INSTANTIATE_TEST_SUITE_P(EndOfInput, ScannerTable,
                         ::testing::Values(Case{", ; /* open", PREPRO, "',' ';'"},
                                           Case{", ; // open", PREPRO, "',' ';'"},
                                           Case{"a /* open", COMPILE, "NAME:a"}, Case{"", COMPILE, ""},
                                           Case{"", PREPRO, ""}));

// ---------------------------------------------------------------- pass start

TEST_F(ScannerTest, PassStartTokenAndMessage)
{
    std::string f = write_file("x = 1;\n");
    std::vector<Tok> pre = pass(PREPRO, {f}, 1);
    ASSERT_EQ(pre.size(), 1u);
    EXPECT_EQ(pre[0].code, PREPROCESSOR);
    EXPECT_EQ(out, PRE_MESSAGE);
    EXPECT_EQ(first_time, 0);

    std::vector<Tok> comp = pass(COMPILE, {f});
    ASSERT_FALSE(comp.empty());
    EXPECT_EQ(comp[0].code, COMPILER);
    EXPECT_EQ(out, COMPILE_MESSAGE);
    EXPECT_EQ(describe(comp), "NAME:x '=' NUMBER:1 ';'");
}

// A pass that stopped in the middle of a file (a syntax error) leaves nothing
// behind for the next: the next pass reads its first file afresh, in its own
// base condition.
TEST_F(ScannerTest, NextPassReadsAfresh)
{
    std::string f = write_file("x = 5;\ny: , dec;\n");
    std::vector<Tok> pre = pass(PREPRO, {f}, 2); // stops inside PRE_ASSIGN
    ASSERT_EQ(pre.size(), 2u);
    EXPECT_EQ(pre[1].code, PNAME);

    std::vector<Tok> comp = pass(COMPILE, {f});
    EXPECT_EQ(describe(comp), "NAME:x '=' NUMBER:5 ';' NAME:y ':' ',' DEC ';'");
    ASSERT_GE(comp.size(), 2u);
    EXPECT_EQ(comp[1].line, 1);
    EXPECT_EQ(comp[1].text, "x = 5;");

    pass(COMPILE, {f}, 3); // stops in INITIAL
    std::vector<Tok> pre2 = pass(PREPRO, {f});
    EXPECT_EQ(describe(pre2), "PNAME:x '=' PNUMBER:5 ';' PLABEL:y ':' ',' ';'");
}

TEST_F(ScannerTest, PassStopsInsideComment)
{
    std::string f = write_file("a /* x\ny */ b\n");
    pass(COMPILE, {f}, 2); // after "a": the next read would enter COMMENT
    std::vector<Tok> again = pass(COMPILE, {f});
    EXPECT_EQ(describe(again), "NAME:a NAME:b");
}

// --------------------------------------------------------------- line state

// The line state right after token number TOK (0 is the pass-start token).
struct At {
    size_t tok;
    int line;
    int col;
    const char *text; // linebuf
};

// A pass over FILES, its tokens, and the line state at some of them.
struct LineCase {
    const char *what;
    Mode mode;
    std::vector<std::string> files; // their texts
    const char *expected;
    std::vector<At> at;
};

void PrintTo(const LineCase &c, std::ostream *os)
{
    *os << (c.mode ? "prepro: " : "compile: ") << c.what;
}

class LineStateTable : public ScannerTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineStateTable, LineNumberColumnAndText)
{
    const LineCase &c = GetParam();
    std::vector<std::string> paths;
    for (const std::string &text : c.files)
        paths.push_back(write_file(text));
    linebuf = "stale"; // left over from an earlier pass: must not show
    column = 33;
    std::vector<Tok> toks = pass(c.mode, paths);
    ASSERT_EQ(describe(toks), c.expected);
    EXPECT_EQ(out, c.mode == PREPRO ? PRE_MESSAGE : COMPILE_MESSAGE);
    for (const At &a : c.at) {
        ASSERT_LT(a.tok, toks.size());
        EXPECT_EQ(toks[a.tok].line, a.line) << "token " << a.tok;
        EXPECT_EQ(toks[a.tok].col, a.col) << "token " << a.tok;
        EXPECT_EQ(toks[a.tok].text, a.text) << "token " << a.tok;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineStateTable,
    ::testing::Values(
        // Already at the pass-start token the first line is there, column 0.
        LineCase{
            "first line of the file",
            COMPILE,
            {"alpha beta\ngamma\n"},
            "NAME:alpha NAME:beta NAME:gamma",
            {{0, 1, 0, "alpha beta"}, {1, 1, 5, "alpha beta"}, {2, 1, 10, "alpha beta"}, {3, 2, 5, "gamma"}}},
        LineCase{"empty first line", COMPILE, {"\nx\n"}, "NAME:x", {{0, 1, 0, ""}, {1, 2, 1, "x"}}},
        LineCase{"first line of the second and third file",
                 COMPILE,
                 {"one\ntwo\n", "three four\nfive", "six"},
                 "NAME:one NAME:two NAME:three NAME:four NAME:five NAME:six",
                 {{2, 2, 3, "two"}, {3, 1, 5, "three four"}, {5, 2, 4, "five"}, {6, 1, 3, "six"}}},
        // The same walk in the preprocessor pass, with labels, which arrive there.
        LineCase{
            "first line of the second and third file",
            PREPRO,
            {"one:\ntwo:\n", "three: four:\nfive:", "six:"},
            "PLABEL:one ':' PLABEL:two ':' PLABEL:three ':' PLABEL:four ':' PLABEL:five ':' PLABEL:six ':'",
            {{4, 2, 4, "two:"}, {5, 1, 5, "three: four:"}, {9, 2, 4, "five:"}, {11, 1, 3, "six:"}}},
        LineCase{"line after a line comment",
                 PREPRO,
                 {"\n\n\n\n\n\n, goto x;  // note\n, pop;\n"},
                 "',' ';' ',' ';'",
                 {{3, 8, 1, ", pop;"}}},
        LineCase{"line after a line comment",
                 COMPILE,
                 {"\n\n\n\n\n\n, goto x;  // note\n, pop;\n"},
                 "',' GOTO NAME:x ';' ',' POP ';'",
                 {{5, 8, 1, ", pop;"}}},
        LineCase{"line after a block comment",
                 PREPRO,
                 {"\n\n/* from line 3\n line 4\n to 5 */ , dec;\n"},
                 "',' ';'",
                 {{1, 5, 10, " to 5 */ , dec;"}}},
        LineCase{"line after a block comment",
                 COMPILE,
                 {"\n\n/* from line 3\n line 4\n to 5 */ , dec;\n"},
                 "',' DEC ';'",
                 {{1, 5, 10, " to 5 */ , dec;"}}},
        LineCase{"block comment runs into the next file",
                 COMPILE,
                 {"a /* open\nstill", "in comment */ b\nc"},
                 "NAME:a NAME:b NAME:c",
                 {{2, 1, 15, "in comment */ b"}, {3, 2, 1, "c"}}},
        // A line comment without a final line end ends with its file.
        LineCase{"line comment ends at the end of the file",
                 COMPILE,
                 {"a // comment, no line end", "b , ;\nc"},
                 "NAME:a NAME:b ',' ';' NAME:c",
                 {{2, 1, 1, "b , ;"}}},
        LineCase{"line comment ends at the end of the file",
                 PREPRO,
                 {"a // comment, no line end", "b , ;\nc"},
                 "',' ';'",
                 {}},
        LineCase{"line comment ends at a line end at the end of the file",
                 COMPILE,
                 {"a // comment\n", "b , ;\nc"},
                 "NAME:a NAME:b ',' ';' NAME:c",
                 {}},
        LineCase{"columns after tabs",
                 COMPILE,
                 {"\tx\nab\tc\na\t\tb\n1234567\ty\n12345678\tz\n"},
                 "NAME:x NAME:ab NAME:c NAME:a NAME:b NUMBER:1234567 NAME:y NUMBER:12345678 NAME:z",
                 {{1, 1, 9, "\tx"},
                  {3, 2, 9, "ab\tc"},
                  {5, 3, 17, "a\t\tb"},
                  {7, 4, 9, "1234567\ty"},
                  {9, 5, 17, "12345678\tz"}}},
        LineCase{"columns after tabs",
                 PREPRO,
                 {"\tx\t= 1;\n"},
                 "PNAME:x '=' PNUMBER:1 ';'",
                 {{1, 1, 9, "\tx\t= 1;"}, {2, 1, 17, "\tx\t= 1;"}}},
        // A dropped CR does not move the column; the line text keeps it.
        LineCase{"carriage returns",
                 COMPILE,
                 {"a\r\n\rb\r\n"},
                 "NAME:a NAME:b",
                 {{1, 1, 1, "a\r"}, {2, 2, 1, "\rb\r"}}},
        // A line end right after the '=' of an assignment line is a normal
        // line end: counted, the next line captured, nothing copied to stdout.
        LineCase{"assignment split after the equals sign",
                 PREPRO,
                 {"x =\n 5; y = 6;\n, dec;\n"},
                 "PNAME:x '=' PNUMBER:5 ';' PNAME:y '=' PNUMBER:6 ';' ',' ';'",
                 {{2, 1, 3, "x ="}, {3, 2, 2, " 5; y = 6;"}, {5, 2, 5, " 5; y = 6;"}, {9, 3, 1, ", dec;"}}}));

TEST_F(ScannerTest, FirstLineOfSecondPass)
{
    std::string f = write_file("lbl: , dec;\n, pop;\nlast:\n");
    std::vector<Tok> pre = pass(PREPRO, {f});
    ASSERT_EQ(describe(pre), "PLABEL:lbl ':' ',' ';' ',' ';' PLABEL:last ':'");
    EXPECT_EQ(pre[1].text, "lbl: , dec;");
    EXPECT_EQ(pre[1].col, 3);
    EXPECT_EQ(pre.back().text, "last:");
    EXPECT_EQ(pre.back().line, 3);

    std::vector<Tok> comp = pass(COMPILE, {f});
    ASSERT_GE(comp.size(), 2u);
    EXPECT_EQ(comp[0].text, "lbl: , dec;");
    EXPECT_EQ(comp[0].col, 0);
    EXPECT_EQ(comp[1].code, NAME);
    EXPECT_EQ(comp[1].text, "lbl: , dec;");
    EXPECT_EQ(comp[1].line, 1);
    EXPECT_EQ(comp[1].col, 3);
}

TEST_F(ScannerTest, LongLinesAreKeptWhole)
{
    std::string wide(2000, 'w');
    std::string first = "f" + std::string(40000, 'x'); // longer than the read-ahead block
    std::vector<Tok> toks = pass_text(COMPILE, first + " , ;\n" + wide + " ;\n");
    ASSERT_EQ(toks.size(), 6u);
    EXPECT_EQ(toks[1].value, first);
    EXPECT_EQ(toks[1].text, first + " , ;");
    EXPECT_EQ(toks[3].col, static_cast<int>(first.size()) + 4);
    EXPECT_EQ(toks[4].value, wide);
    EXPECT_EQ(toks[4].text, wide + " ;");
    EXPECT_EQ(toks[5].line, 2);
}

// Long runs of digits before a construct, a lone '=' or ':': the construct
// after them and its columns are as after a short run.
TEST_F(ScannerTest, LongDigitRunsBeforeAConstruct)
{
    const std::string digits(40000, '7'); // longer than the read-ahead block
    std::vector<Tok> toks = pass_text(PREPRO, digits + "\tab: " + digits + "= , " + digits + ":;\n" + digits);
    ASSERT_EQ(describe(toks), "PLABEL:ab ':' ',' ';'");
    EXPECT_EQ(toks[1].col, 40010);
    EXPECT_EQ(toks[2].col, 40011);
    EXPECT_EQ(toks[3].col, 40011 + 1 + 40000 + 3);
    EXPECT_EQ(toks[4].col, 40011 + 1 + 40000 + 3 + 1 + 40000 + 2);
    EXPECT_EQ(toks[4].line, 1);
}

// Lines of many lengths, so that line ends fall everywhere relative to the
// scanner's buffer and its read-ahead: every token sees its own line's text.
TEST_F(ScannerTest, LineTextAcrossBufferBoundaries)
{
    for (Mode mode : {COMPILE, PREPRO}) {
        std::vector<std::string> lines;
        std::string text;
        for (int i = 0; i < 3000; i++) {
            std::string line =
                ", ;" + std::string(static_cast<size_t>(i * 37 % 5000), ' ') + "/" + "/ " + std::to_string(i);
            if (i % 7 == 0)
                line.clear();
            lines.push_back(line);
            text += line + "\n";
        }
        std::vector<Tok> toks = pass_text(mode, text);
        ASSERT_FALSE(toks.empty());
        size_t checked = 0;
        for (size_t k = 1; k < toks.size(); k++) {
            ASSERT_GE(toks[k].line, 1);
            ASSERT_LE(static_cast<size_t>(toks[k].line), lines.size());
            EXPECT_EQ(toks[k].text, lines[static_cast<size_t>(toks[k].line - 1)]) << "line " << toks[k].line;
            checked++;
        }
        EXPECT_EQ(checked, 2u * (3000 - 429));
    }
}

// The same with NUL bytes in the lines, which flex is given as 0x01: the
// captured text has them back at their places, wherever the line lies.
TEST_F(ScannerTest, NulBytesInLineTextAcrossBufferBoundaries)
{
    for (Mode mode : {COMPILE, PREPRO}) {
        std::vector<std::string> lines;
        std::string text;
        for (int i = 0; i < 2000; i++) {
            const std::string nuls(static_cast<size_t>(i * 53 % 7000), '\0');
            std::string line = '\0' + std::string(", ;") + nuls + " /" + "/" + '\0' + std::to_string(i);
            lines.push_back(line);
            text += line + "\n";
        }
        std::vector<Tok> toks = pass_text(mode, text);
        ASSERT_EQ(toks.size(), 1 + 2u * 2000);
        for (size_t k = 1; k < toks.size(); k++) {
            ASSERT_EQ(static_cast<size_t>(toks[k].line), (k + 1) / 2);
            EXPECT_EQ(toks[k].text, lines[static_cast<size_t>(toks[k].line - 1)]) << "line " << toks[k].line;
        }
    }
}

TEST_F(ScannerTest, FirstLineFromPipe)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string text = "abc def\nxyz";
    ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fds[1]);
    FILE *f = fdopen(fds[0], "r");
    ASSERT_NE(f, nullptr);

    nFiles = 0; // no further file: yywrap at the pipe's end returns 1 (and closes it)
    start_pass(0);
    testing::internal::CaptureStdout();
    source_start(f);
    EXPECT_EQ(linebuf, "abc def");
    EXPECT_EQ(column, 0);
    scanner_restart();
    std::vector<std::string> seen;
    for (int code; (code = yylex()) != 0 && seen.size() < 10;)
        seen.push_back(token_name(code) + "@" + std::to_string(lineno) + ":" + linebuf);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(seen, (std::vector<std::string>{"COMPILER@1:abc def", "NAME@1:abc def", "NAME@1:abc def",
                                              "NAME@2:xyz"}));
}

// A file with no line end at all: its one line is its first line, short or
// longer than a read-ahead block.
TEST_F(ScannerTest, FileWithoutLineEnd)
{
    for (const std::string &line : {std::string("x , ;"), std::string(40000, 'y') + " , ;"}) {
        for (Mode mode : {COMPILE, PREPRO}) {
            std::vector<Tok> toks = pass_text(mode, line);
            ASSERT_FALSE(toks.empty());
            EXPECT_EQ(toks.back().text, line);
            EXPECT_EQ(toks.back().line, 1);
        }
    }
}

// --------------------------------------------------------- failures, lookups

TEST_F(ScannerTest, UnterminatedString)
{
    for (Mode mode : {PREPRO, COMPILE}) {
        int before = error_count;
        std::vector<Tok> toks = pass_text(mode, "\"abc\n, ;\n");
        EXPECT_EQ(describe(toks), "',' ';'");
        EXPECT_EQ(error_count, before + 1);
        EXPECT_NE(out.find("\n***** Error on line#1 *****\n\"abc\n\n   ^\nUnterminated string \n\n"),
                  std::string::npos)
            << out;
        ASSERT_GE(toks.size(), 2u);
        EXPECT_EQ(toks[1].line, 2);
    }
    int before = error_count;
    pass_text(COMPILE, "x\n  \t\"a b\" \"ab\n");
    EXPECT_EQ(error_count, before + 1);
    // Column 17: after two blanks, a tab, the string "a b", a blank and "ab.
    EXPECT_NE(out.find("\n" + std::string(16, ' ') + "^\nUnterminated string \n"), std::string::npos) << out;
}

// In the preprocessor pass a statement's names are not looked up.
TEST_F(ScannerTest, StatementNamesNotLookedUpInPreprocessorPass)
{
    pass_text(PREPRO, ", if (never_seen_1 == 1) goto never_seen_2;\nlbl_seen: x_seen = 1;\n");
    auto in_table = [](const char *name) {
        for (const SymbolEntry &e : symtab)
            if (e.name && std::string(e.name) == name)
                return true;
        return false;
    };
    EXPECT_FALSE(in_table("never_seen_1"));
    EXPECT_FALSE(in_table("never_seen_2"));
    EXPECT_TRUE(in_table("lbl_seen"));
    EXPECT_TRUE(in_table("x_seen"));
}

TEST_F(ScannerTest, NameTokensFollowTheSymbolType)
{
    symlook("lab")->type = ADR_LABEL;
    symlook("alias")->type = BRANCH_CONDITION;
    symlook("proj")->type = PROJECT_NAME;
    symlook("var")->type = INITIALIZED_VARIABLE;
    EXPECT_EQ(describe(pass_text(COMPILE, "lab alias proj var __system_width BR0 if_ goto")),
              "ADR_LABEL:lab BRANCH_CONDITION:alias NAME:proj NAME:var NAME:__system_width "
              "BRANCH_CONDITION:BR0 NAME:if_ GOTO");
    EXPECT_EQ(describe(pass_text(PREPRO, "x = lab + alias + proj + var + __system_width + goto;")),
              "PNAME:x '=' PNAME:lab '+' BRANCH_CONDITION:alias '+' PROJECT_NAME:proj '+' PNAME:var '+' "
              "SYSTEM_SYMBOL:__system_width '+' PNAME:goto ';'");
    EXPECT_EQ(describe(pass_text(PREPRO, "__system_width: BR0:")),
              "PLABEL:__system_width ':' PLABEL:BR0 ':'");
}

// Line numbers beyond 32 bits, as in a file of 2^31 lines and more: the
// count goes on, and reports and the error line show it. (Reading such a
// file takes minutes; the count starts near the edge instead.) Each case:
// the first line's number, then that of "y" two lines later, and of the
// report at the end of the input, after the last line end.
struct BigLineCase {
    int64_t first;
    const char *y_line, *end_line;
};

void PrintTo(const BigLineCase &c, std::ostream *os)
{
    *os << "from line " << c.first;
}

class LineNumbers : public ScannerTest, public testing::WithParamInterface<BigLineCase> {};

TEST_P(LineNumbers, BeyondThirtyTwoBits)
{
    const BigLineCase &c = GetParam();
    first_line = c.first;
    const std::string file = write_file("x\n\n y\n");
    const std::vector<Tok> toks = pass(COMPILE, {file});
    first_line = 0;
    diag_set_current_file(file.c_str()); // the pass's copy of the name is gone
    ASSERT_EQ(describe(toks), "NAME:x NAME:y");
    EXPECT_EQ(toks[1].line, c.first);
    EXPECT_EQ(std::to_string(toks[2].line), c.y_line);
    EXPECT_EQ(toks[2].col, 2);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    yyerror("m");
    const std::string report = testing::internal::GetCapturedStdout();
    const std::string line = testing::internal::GetCapturedStderr();
    EXPECT_EQ(report, std::string("\n***** Error on line#") + c.end_line + " *****\n\n\n^\nm \n\n");
    EXPECT_EQ(line.substr(line.find(':')), std::string(":") + c.end_line + ":1: error: m\n");
}

INSTANTIATE_TEST_SUITE_P(Lines, LineNumbers,
                         testing::Values(BigLineCase{(int64_t{1} << 31) - 1, "2147483649", "2147483650"},
                                         BigLineCase{(int64_t{1} << 32) - 2, "4294967296", "4294967297"},
                                         BigLineCase{int64_t{1} << 40, "1099511627778", "1099511627779"}));

// The conversions on their own.
TEST(ScannerNumbers, Conversions)
{
    EXPECT_EQ(htoi("0x0"), 0);
    EXPECT_EQ(htoi("0xaBcD"), 0xabcd);
    EXPECT_EQ(htoi("0X80000000"), static_cast<int>(0x80000000u));
    EXPECT_EQ(htoi("0x1ffffffffff"), -1);
    EXPECT_EQ(decimal_value("0"), 0);
    EXPECT_EQ(decimal_value("000123"), 123);
    EXPECT_EQ(decimal_value("2147483648"), static_cast<int>(0x80000000u));
    uint32_t nines = 0; // 5000 nines, modulo 2^32
    for (int i = 0; i < 5000; ++i)
        nines = nines * 10u + 9u;
    EXPECT_EQ(decimal_value(std::string(5000, '9').c_str()), static_cast<int>(nines));
}

// count over TEXT from column START ends at column END: tabs every 8,
// a line end back to 0, every other character one; also beyond 32 bits (a
// line of 268,435,460 tabs reaches column 2^31 + 32).
struct ColumnCase {
    int64_t start;
    const char *text;
    int64_t end;
};

void PrintTo(const ColumnCase &c, std::ostream *os)
{
    *os << "from column " << c.start;
}

class ScannerCount : public testing::TestWithParam<ColumnCase> {};

TEST_P(ScannerCount, Columns)
{
    const ColumnCase &c = GetParam();
    column = c.start;
    count(c.text);
    EXPECT_EQ(column, c.end) << c.start << " + \"" << c.text << "\"";
    column = 0;
}

constexpr int64_t two_31 = int64_t{1} << 31;

INSTANTIATE_TEST_SUITE_P(Counts, ScannerCount,
                         testing::Values(ColumnCase{0, "ab", 2}, ColumnCase{2, "\t", 8},
                                         ColumnCase{8, "\t", 16}, ColumnCase{16, "x\ny", 1},
                                         ColumnCase{1, "\r\v\f", 4}, ColumnCase{two_31 - 4, "\t", two_31},
                                         ColumnCase{two_31 - 1, "x", two_31},
                                         ColumnCase{two_31, "\t\tab", two_31 + 18},
                                         ColumnCase{(int64_t{1} << 32) - 1, "\t", int64_t{1} << 32},
                                         ColumnCase{int64_t{1} << 40, "\n", 0}));

// count_plain for a token without tabs and line ends, past 32 bits.
TEST(ScannerCountPlain, BeyondThirtyTwoBits)
{
    column = two_31;
    count_plain(int64_t{1} << 32);
    EXPECT_EQ(column, int64_t{3} << 31);
    column = 0;
}

} // namespace
