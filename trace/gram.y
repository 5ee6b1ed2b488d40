/*
 * Grammar of seqparse. Nothing is compiled: each action prints into the
 * scanner's echo what was recognised, and constant expressions are
 * evaluated so that their values can be shown. Reports appear when a
 * production is reduced, so after the echo of its last token, and after
 * the echo of the next token too where the parser needed it to decide.
 * There are no error productions: the first syntax error ends the run.
 */
%code requires {
#include <cstdint>
struct SymbolEntry;
}

%{
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include "trace.h"

static void define_label(SymbolEntry *name);
static int32_t add(int32_t a, int32_t b);
static int32_t subtract(int32_t a, int32_t b);
static int32_t multiply(int32_t a, int32_t b);
static int32_t divide(int32_t a, int32_t b);
static int32_t negate(int32_t a);
%}

%union {
    int32_t value;          /* NUMBER and expression: a 32-bit value */
    SymbolEntry *symbol;    /* NAME and DATA_IN: the name's symtab entry */
}

/*
 * WARNING: the order of this list fixes the token codes, from 258 up
 * (NAME 333, NUMBER 336, DEFAULT_OUT 337, UMINUS 338). Do not insert,
 * remove or reorder entries; the checks at the end of this file guard a
 * few of the codes. Tokens that no rule uses only hold their places.
 */
%token IDENTIFIER CONSTANT STRING_LITERAL SIZEOF
%token PTR_OP INC_OP DEC_OP LEFT_OP RIGHT_OP LE_OP GE_OP EQ_OP NE_OP
%token AND_OP OR_OP MUL_ASSIGN DIV_ASSIGN MOD_ASSIGN ADD_ASSIGN
%token SUB_ASSIGN LEFT_ASSIGN RIGHT_ASSIGN AND_ASSIGN
%token XOR_ASSIGN OR_ASSIGN TYPE_NAME
%token DEVICE PL CONTINUE DEC STACK CREG LOAD WAIT THEN TM PUSH POP TO FROM
%token LOOP ADDR GOSUB
%token TYPEDEF EXTERN STATIC AUTO REGISTER
%token CHAR SHORT INT LONG SIGNED UNSIGNED FLOAT DOUBLE CONST VOLATILE VOID
%token STRUCT UNION ENUM ELIPSIS RANGE
%token CASE DEFAULT IF ELSE SWITCH WHILE DO FOR GOTO BREAK RETURN
%token <symbol> NAME
%token LABEL
%token <symbol> DATA_IN
%token <value> NUMBER
%token DEFAULT_OUT UMINUS

/* Lowest first, each level left-associative: '|' and '&' bind more tightly
   than '*' and '/', and unary minus more tightly than all of them. */
%left '-' '+'
%left '*' '/'
%left '|' '&'
%precedence UMINUS

%type <value> expression

/*
 * Two shift/reduce conflicts, both in the state after an expression that
 * could end an expression statement, both resolved by shifting:
 *   '-'  continues the expression, so `1 -2` is one expression (-1), not
 *        `1` followed by the expression `-2`;
 *   ','  makes the expression the leading one of a control statement, so
 *        `3, goto 1;` is one statement, not `3` and `, goto 1;`.
 */
%expect 2

%start sequencer_grammer_list

%%

/* ---------------------------------------------------------------- items */

/* Items follow one another with no separator. */
sequencer_grammer_list
    : sequencer_grammer
    | sequencer_grammer_list sequencer_grammer
    ;

sequencer_grammer
    : default_expr
    | device_expr
    | assign_statement
    | statement
    | the_label
    ;

/* start: */
the_label
    : NAME ':'                              { define_label($1); }
    ;

/* default = 7; */
default_expr
    : DEFAULT_OUT '=' expression ';'        { printf("\n** Parsed a default_expr %d**\n", $3); }
    ;

/* device(x + 1); */
device_expr
    : DEVICE '(' expression ')' ';'         { printf("\n** Parsed a device_expr (value = %d) **\n", $3); }
    ;

assign_statement
    /* x = 5; */
    : NAME '=' expression ';'               { $1->value = $3; }
    /* x * 2 */
    | expression                            { printf("= %g\n", static_cast<double>($1)); }
    ;

/* ----------------------------------------------------- control statements */

statement
    /* 3, if (creg != 0) goto start; */
    : begin_expression if_condition GOTO label else_wait ';'        { printf("IF goto statement"); }
    /* , if (x == 1) gosub 10 else wait; */
    | begin_expression if_condition GOSUB label else_wait ';'       { printf("IF goto statement"); }
    /* , continue; */
    | begin_expression CONTINUE ';'                                 { printf("Continue satement"); }
    /* 5, load DATA_IN; */
    | begin_expression if_condition LOAD label else_wait ';'        { printf("LOAD satement"); }
    /* , if (x) dec; */
    | begin_expression if_condition DEC ';'                         { printf("DEC satement"); }
    /* , push (creg); */
    | begin_expression if_condition PUSH '(' CREG ')' ';'           { printf("PUSH satement"); }
    /* , pop to (creg); */
    | begin_expression if_condition POP to '(' CREG ')' ';'         { printf("POP satement"); }
    /* , pop creg; */
    | begin_expression if_condition POP to CREG ';'                 { printf("POP satement"); }
    /* , while (creg != 0) wait else load 4; */
    | begin_expression while_condition WAIT ELSE LOAD label ';'     { printf("while wait satement"); }
    /* , while (x) loop to top; */
    | begin_expression while_condition LOOP to label ';'            { printf("While loop satement"); }
    ;

begin_expression
    /* , */
    : ','                                   { printf("no expression"); }
    /* 3, */
    | expression ','
    ;

label
    : DATA_IN
    | expression
    ;

else_wait
    : %empty
    | ELSE WAIT
    ;

to
    : %empty
    | TO
    ;

then
    : %empty
    | THEN
    ;

if_condition
    : %empty
    | IF '(' cond ')' then
    ;

while_condition
    : WHILE '(' cond ')'
    ;

/* The condition is only recognised, never evaluated. */
cond
    : CREG NE_OP expression                 { printf("cond"); }
    | CREG EQ_OP expression                 { printf("cond"); }
    | NAME NE_OP expression                 { printf("cond"); }
    | NAME EQ_OP expression                 { printf("cond"); }
    | expression                            { printf("cond"); }
    ;

/* --------------------------------------------------- constant expressions */

/* Signed 32-bit values with two's-complement wrap-around. */
expression
    : expression '+' expression             { $$ = add($1, $3); }
    | expression '-' expression             { $$ = subtract($1, $3); }
    | expression '*' expression             { $$ = multiply($1, $3); }
    | expression '/' expression             { $$ = divide($1, $3); }
    | expression '|' expression             { $$ = $1 | $3; }
    | expression '&' expression             { $$ = $1 & $3; }
    | '-' expression %prec UMINUS           { $$ = negate($2); }
    | '(' expression ')'                    { $$ = $2; }
    | NUMBER                                { $$ = $1; }
    | NAME                                  { $$ = $1->value; }
    ;

%%

SymbolEntry symtab[SYMTAB_SIZE];

/* Where each name stands in symtab, so that a lookup need not walk it. */
static std::unordered_map<std::string_view, SymbolEntry *> symbol_index;

SymbolEntry *symlook(const char *text)
{
    auto found = symbol_index.find(text);
    if (found != symbol_index.end())
        return found->second;
    size_t used = symbol_index.size();
    if (used == SYMTAB_SIZE) {
        yyerror("Too many symbols");
        exit(1);
    }
    SymbolEntry *entry = &symtab[used];
    entry->name = text;
    symbol_index.emplace(entry->name, entry);
    return entry;
}

/* A label's value is the line of its ':', as a 32-bit value like every
 * other (a line beyond 2^31 wraps, as a constant does). */
static void define_label(SymbolEntry *name)
{
    name->value = static_cast<int32_t>(static_cast<uint32_t>(line));
    printf("label");
}

static int32_t add(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

static int32_t subtract(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

static int32_t multiply(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

static int32_t negate(int32_t a)
{
    return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
}

/* Quotient truncated toward zero. Division by 0 is reported and gives the
   left operand; the most negative value divided by -1 wraps to itself. */
static int32_t divide(int32_t a, int32_t b)
{
    if (b == 0) {
        yyerror("divide by zero");
        return a;
    }
    if (b == -1)
        return negate(a);
    return a / b;
}

/* The parser generator's own messages, in the words this tool prints. */
static const char *tool_wording(const char *message)
{
    if (strcmp(message, "syntax error") == 0)
        return "parse error";
    if (strcmp(message, "memory exhausted") == 0)
        return "parser stack overflow";
    return message;
}

/*
 * The report puts a caret under the last echoed character and the message,
 * right-aligned to the caret, below it. After "x = 5" at the end of line 1:
 *
 *     x = 5
 *         ^
 *     parse error at line# 1
 *
 *     my error
 *
 */
/* TEXT right-justified in a field of WIDTH characters, as "%*s" writes it
 * (a text longer than the field is written whole), for any 64-bit width. */
static void put_right_justified(const char *text, int64_t width)
{
    static const char blanks[] = "                                                                ";
    constexpr int64_t chunk = sizeof blanks - 1;
    const size_t n = strlen(text);
    for (int64_t pad = width - static_cast<int64_t>(n); pad > 0; pad -= chunk)
        fwrite(blanks, 1, static_cast<size_t>(pad < chunk ? pad : chunk), stdout);
    fwrite(text, 1, n, stdout);
}

void yyerror(const char *message)
{
    fflush(stdout);
    putchar('\n');
    put_right_justified("^", column);
    putchar('\n');
    put_right_justified(tool_wording(message), column);
    printf(" at line# %lld\n\n", static_cast<long long>(line));
    printf("my error\n\n");
}

static_assert(IDENTIFIER == 258 && AUTO == 304 && DEFAULT == 323 && RETURN == 332,
              "the %token list's order fixes the token codes");
static_assert(NAME == 333 && NUMBER == 336 && DEFAULT_OUT == 337 && UMINUS == 338,
              "the %token list's order fixes the token codes");
