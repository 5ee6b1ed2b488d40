/*
 * Grammar of seqc. One parser serves both passes: the scanner's first token
 * (PREPROCESSOR or COMPILER) picks the alternative of `combined`. Every action
 * is a call into the parser's C++ side (parser.h), so that the grammar reads
 * like the language it describes.
 */
%code requires {
#include <cstdint>
#include "driver/symtab.h"
}

%{
#include <string>
#include <type_traits>
#include <vector>

#include "driver/errors.h"
#include "parser/parser.h"
#include "scanner/scanner.h"

/* The parser generator's own messages, in the words this system uses. */
static const char *parser_message(const char *text)
{
    std::string_view t(text);
    if (t == "syntax error") return "parse error";
    if (t == "memory exhausted") return "parser stack overflow";
    return text;
}
#define YY_(msg) parser_message(msg)

/* Every token the parser reads passes next_token (below), which sees the
 * parser's state stack as it stands when the token is read. */
template <typename State> static int next_token(const State *bottom, const State *top);
#define yylex() next_token(yyss, yyssp)
%}

%union {
    int32_t num;        /* numbers and expression values */
    SymbolEntry *sym;   /* names: their symtab entry */
}

/*
 * WARNING: the order and numbers of these tokens are the token codes 258 to
 * 297; the symbol table's type codes and the tests rely on them.
 */
%token LEFT_OP 258 RIGHT_OP 259 EQ_OP 260 NE_OP 261
%token DEVICE 262 CONTINUE 263 DEC 264 STACK 265 CREG 266 LOAD 267 WAIT 268
%token THEN 269 PUSH 270 POP 271 TO 272 FROM 273 LOOP 274 GOSUB 275 ADDRESS 276
%token PREPROCESSOR 277 COMPILER 278
%token <sym> PNAME 279
%token <num> PNUMBER 280
%token ORG 281
%token <sym> BRANCH_CONDITION 282
%token DEFAULT 283 IF 284 ELSE 285 WHILE 286 GOTO 287 RETURN 288
%token <sym> NAME 289 ADR_LABEL 290 SYSTEM_SYMBOL 291 PLABEL 292 PROJECT_NAME 293
%token DATA_IN 294
%token <num> NUMBER 295
%token DEFAULT_OUT 296 UMINUS 297

/*
 * What the note under a syntax error calls each token, in the language's own
 * words ("unexpected ';'; expected ',', a name or 'ORG'"): one row per token
 * above, in its order; a character token is the character in quotes, and
 * the end of all input is "the end of the input".
 */
%code {
struct TokenWords {
    int code;
    const char *words;
};
static constexpr TokenWords token_words[] = {
    {LEFT_OP, "'<<'"}, {RIGHT_OP, "'>>'"}, {EQ_OP, "'=='"}, {NE_OP, "'!='"},
    {DEVICE, "'device'"}, {CONTINUE, "'continue'"}, {DEC, "'dec'"}, {STACK, "'stack'"},
    {CREG, "'CREG'"}, {LOAD, "'load'"}, {WAIT, "'wait'"}, {THEN, "'then'"},
    {PUSH, "'push'"}, {POP, "'pop'"}, {TO, "'to'"}, {FROM, "'from'"},
    {LOOP, "'loop'"}, {GOSUB, "'gosub'"}, {ADDRESS, "'ADDRESS'"},
    {PREPROCESSOR, "the start of the input"}, {COMPILER, "the start of the input"},
    {PNAME, "a name"}, {PNUMBER, "a number"}, {ORG, "'ORG'"}, {BRANCH_CONDITION, "a name"},
    {DEFAULT, "'default'"}, {IF, "'if'"}, {ELSE, "'else'"}, {WHILE, "'while'"},
    {GOTO, "'goto'"}, {RETURN, "'return'"}, {NAME, "a name"}, {ADR_LABEL, "a label"},
    {SYSTEM_SYMBOL, "a name"}, {PLABEL, "a label"}, {PROJECT_NAME, "a name"},
    {DATA_IN, "'DATA_IN'"}, {NUMBER, "a number"}, {DEFAULT_OUT, "'default'"}, {UMINUS, "'-'"},
};
static constexpr bool token_words_in_order()
{
    for (size_t i = 0; i < std::size(token_words); ++i)
        if (token_words[i].code != LEFT_OP + static_cast<int>(i))
            return false;
    return std::size(token_words) == UMINUS - LEFT_OP + 1;
}
static_assert(token_words_in_order(), "token_words has one row per token, in the order of the %token list");
}

/* Lowest first. The bitwise operators bind more tightly than '*' and '/'. */
%left '-' '+'
%left '*' '/'
%left '|' '&'
%precedence UMINUS

%type <num> expression pexpression cond else_wait

/* The grammar is conflict-free. */
%expect 0

/* A syntax error reports "parse error" and notes what was expected there
 * (yyreport_syntax_error below). */
%define parse.error custom

%start combined

%%

/* ---------------------------------------------------------------- passes */

/* The preprocessor pass ends where it has read all input: a lookahead other
 * than the end is the syntax error that stops it short. */
combined:
      PREPROCESSOR preprossesor_grammer_list   { if (yychar == YYEOF) pre_end_of_pass(); }
    | COMPILER sequencer_grammer_list
    ;

/* ---------------------------------------------------- preprocessor lines */

preprossesor_grammer_list:
      preprossesor_grammer
    | preprossesor_grammer_list preprossesor_grammer
    ;

preprossesor_grammer:
      p_any_line
    ;

p_any_line:
      /* 0x3, goto next;   (every statement arrives as its ',' and ';') */
      ',' ';'                                { pre_statement(); }
      /* __top_module_name = my_seq; */
    | PROJECT_NAME '=' PNAME ';'             { pre_project_name($3); }
      /* BR3 = 9; */
    | BRANCH_CONDITION '=' PNUMBER ';'       { pre_set_branch($1, $3); }
      /* ready = BR3; */
    | PNAME '=' BRANCH_CONDITION ';'         { pre_alias($1, $3); }
      /* x = (1 + 2) * 0x10; */
    | PNAME '=' pexpression ';'              { pre_variable($1, $3); }
      /* __system_width = 12; */
    | SYSTEM_SYMBOL '=' pexpression ';'      { pre_system_symbol($1, $3); }
      /* start: */
    | PLABEL ':'                             { pre_label($1); }
      /* ORG: 16; */
    | ORG ':' pexpression ';'                { pre_org($3); }
    ;

/* ------------------------------------------------- constant expressions */

pexpression:
      pexpression '+' pexpression            { $$ = expr_add($1, $3); }
    | pexpression '-' pexpression            { $$ = expr_sub($1, $3); }
    | pexpression '|' pexpression            { $$ = $1 | $3; }
    | pexpression '&' pexpression            { $$ = $1 & $3; }
    | pexpression '*' pexpression            { $$ = expr_mul($1, $3); }
    | pexpression '/' pexpression            { $$ = expr_div($1, $3); }
    | '-' pexpression %prec UMINUS           { $$ = expr_neg($2); }
    | '(' pexpression ')'                    { $$ = $2; }
    | PNUMBER                                { $$ = $1; }
    | PNAME                                  { $$ = expr_name($1); }
    ;

expression:
      expression '+' expression              { $$ = expr_add($1, $3); }
    | expression '-' expression              { $$ = expr_sub($1, $3); }
    | expression '|' expression              { $$ = $1 | $3; }
    | expression '&' expression              { $$ = $1 & $3; }
    | expression '*' expression              { $$ = expr_mul($1, $3); }
    | expression '/' expression              { $$ = expr_div($1, $3); }
    | '-' expression %prec UMINUS            { $$ = expr_neg($2); }
    | '(' expression ')'                     { $$ = $2; }
    | NUMBER                                 { $$ = $1; }
    | NAME                                   { $$ = expr_name($1); }
    | ADR_LABEL                              { $$ = $1->value; }
    ;

/* ------------------------------------------------------------ statements */

sequencer_grammer_list:
      sequencer_grammer
    | sequencer_grammer_list sequencer_grammer
    ;

sequencer_grammer:
      default_expr
    | device_expr
    | assign_statement
    | statement                              { emit_statement(); }
    | the_label
    | org_line
    ;

/* start: */
the_label:
      ADR_LABEL ':'
    ;

/* ORG: 16;   (the address of the instructions that follow, as the
 * preprocessor pass worked it out; the scanner delivers ORG for the line up
 * to its ';') */
org_line:
      ORG ';'                                { org_compile(); }
    ;

/* default = 5; */
default_expr:
      DEFAULT_OUT '=' expression ';'
    ;

/* device (5); */
device_expr:
      DEVICE '(' expression ')' ';'
    ;

assign_statement:
      /* x = 5;   (evaluated; the preprocessor pass made the assignment) */
      NAME '=' expression ';'
      /* ready = BR3; */
    | BRANCH_CONDITION '=' BRANCH_CONDITION ';'
      /* BR3 = 9; */
    | BRANCH_CONDITION '=' NUMBER ';'
    ;

statement:
      /* 0x5, if (BR1 == 0) goto done else wait; */
      begin_expression if_condition goto_state else_wait ';'
      /* , gosub sub1; */
    | begin_expression if_condition gosub_state else_wait ';'
      /* 0x12, if (BR2) else wait; */
    | begin_expression if_condition else_wait ';'       { op_empty($3); }
      /* , load 10 else wait while CREG; */
    | begin_expression if_condition load_state else_wait ';'
      /* , if (BR1) dec; */
    | begin_expression if_condition DEC ';'             { op_dec(); }
      /* , push 5; */
    | begin_expression if_condition push_state ';'
      /* , pop to CREG; */
    | begin_expression if_condition pop_state ';'
      /* , return; */
    | begin_expression if_condition RETURN ';'          { op_return(); }
      /* , if (CREG) loop top; */
    | begin_expression if_condition loop_state ';'
    ;

/* 0x3f,   or just   , */
begin_expression:
      ','                                    { stmt_out(0); }
    | expression ','                         { stmt_out($1); }
    ;

else_wait:
      %empty                                 { $$ = 0; }
    | ELSE WAIT                              { else_wait(); $$ = 1; }
    | ELSE WAIT WHILE CREG                   { else_wait_while_creg(); $$ = 2; }
    ;

to:
      %empty
    | TO
    ;

pop_state:
      POP                                    { op_pop(false); }
    | POP to CREG                            { op_pop(true); }
    | POP to '(' CREG ')'                    { op_pop(true); }
    ;

push_state:
      PUSH CREG                              { op_push_creg(); }
    | PUSH '(' CREG ')'                      { op_push_creg(); }
    | PUSH expression                        { op_push_value($2); }
    | PUSH DATA_IN                           { op_push_data_in(); }
    | PUSH ADDRESS                           { op_push_address(); }
    ;

goto_state:
      GOTO DATA_IN                           { op_goto(Operand::data_in, 0); }
    | GOTO STACK                             { op_goto(Operand::stack, 0); }
    | GOTO expression                        { op_goto(Operand::value, $2); }
    ;

gosub_state:
      GOSUB DATA_IN                          { op_gosub(Operand::data_in, 0); }
    | GOSUB STACK                            { op_gosub(Operand::stack, 0); }
    | GOSUB expression                       { op_gosub(Operand::value, $2); }
    ;

loop_state:
      LOOP DATA_IN                           { op_loop(Operand::data_in, 0); }
    | LOOP STACK                             { op_loop(Operand::stack, 0); }
    | LOOP expression                        { op_loop(Operand::value, $2); }
    ;

load_state:
      LOAD DATA_IN                           { op_load(Operand::data_in, 0); }
    | LOAD STACK                             { op_load(Operand::stack, 0); }
    | LOAD expression                        { op_load(Operand::value, $2); }
    ;

/* ---------------------------------------------------------- conditions */

if_condition:
      %empty                                 { set_default_condition(); }
    | IF '(' cond ')' then                   { set_condition($3); }
    | CONTINUE                               { set_default_condition(); }
    ;

then:
      %empty
    | THEN
    ;

cond:
      CREG NE_OP expression                  { $$ = cond_creg(false, $3); }
    | CREG EQ_OP expression                  { $$ = cond_creg(true, $3); }
    | BRANCH_CONDITION NE_OP expression      { $$ = cond_branch($1, false, $3); }
    | BRANCH_CONDITION EQ_OP expression      { $$ = cond_branch($1, true, $3); }
    | BRANCH_CONDITION                       { $$ = cond_branch_set($1); }
    | CREG                                   { $$ = cond_creg_set(); }
    ;

%%

/* The words of the token with code CODE (as the scanner returned it). */
static std::string token_words_of(int code)
{
    if (code <= 0)
        return "the end of the input";
    if (code < 256)
        return std::string("'") + static_cast<char>(code) + "'";
    if (code >= LEFT_OP && code <= UMINUS)
        return token_words[code - LEFT_OP].words;
    return "an unknown token";
}

/* The words of the grammar symbol KIND: those of the token code it stands for. */
static std::string symbol_words(int kind)
{
    for (int code = 0; code < 256; ++code)
        if (YYTRANSLATE(code) == kind)
            return token_words_of(code);
    for (const TokenWords &t : token_words)
        if (YYTRANSLATE(t.code) == kind)
            return t.words;
    return "an unknown token";
}

/*
 * What a syntax error expected: the tokens that the parser, in the state in
 * which it read the token it then refused, could have shifted after the
 * reductions they cause. A default reduction does not look at its token, so
 * a refused token may first reduce and meet its error in a later state,
 * where fewer tokens are acceptable (`, goto 5 x;` is refused where ';'
 * alone would do, but read where an operator or 'else' could go on). The
 * set is therefore worked out when the token is read, by running the
 * parser's tables over a copy of the top of its stack (the parser's own
 * lookahead correction, without changing what the parse does). The parse
 * itself then goes on as always: its reductions run, their messages come,
 * and the error follows.
 */

/* The parser's action for the token of grammar symbol KIND in STATE: > 0
 * shift to that state, < 0 reduce by rule -action, 0 error. */
static int action_of(int state, int kind)
{
    int i = yypact[state];
    if (yypact_value_is_default(i) || (i += kind) < 0 || YYLAST < i || yycheck[i] != kind)
        return -yydefact[state];
    return yytable_value_is_error(yytable[i]) ? 0 : yytable[i];
}

static std::vector<int> explored; /* the states the exploration pushed */

/* Whether the token of grammar symbol KIND would be shifted from the stack
 * BOTTOM..TOP after the reductions it causes. */
static bool would_shift(const yy_state_t *bottom, const yy_state_t *top, int kind)
{
    if (kind == YYSYMBOL_YYUNDEF)
        return false;
    explored.clear();
    for (;;) {
        const int action = action_of(explored.empty() ? *top : explored.back(), kind);
        if (action >= 0)
            return action > 0;
        /* Reduce: pop the rule's states, the pushed ones first, then go to. */
        const int rule = -action;
        int length = yyr2[rule];
        for (; length > 0 && !explored.empty(); --length)
            explored.pop_back();
        top -= length;
        if (top < bottom)
            return false;
        const int below = explored.empty() ? *top : explored.back();
        const int lhs = yyr1[rule] - YYNTOKENS, j = yypgoto[lhs] + below;
        explored.push_back(0 <= j && j <= YYLAST && yycheck[j] == below ? yytable[j] : yydefgoto[lhs]);
    }
}

static bool refused_ahead = false;              /* the token just read will be refused */
static std::vector<std::string> expected_items; /* what its place would have taken */

/* The token just read will be refused: what its place would have taken. */
[[gnu::cold, gnu::noinline]] static void note_refusal(const yy_state_t *bottom, const yy_state_t *top)
{
    refused_ahead = true;
    expected_items.clear();
    for (int k = 0; k < YYNTOKENS; ++k)
        if (k != YYSYMBOL_YYerror && would_shift(bottom, top, k))
            expected_items.push_back(symbol_words(k));
}

template <typename State> static int next_token(const State *bottom, const State *top)
{
    static_assert(std::is_same_v<State, yy_state_t>);
    const int code = (yylex)();
    const int kind = YYTRANSLATE(code);
    /* Most tokens are shifted, or refused, right where they are read; only
     * one that reduces first needs the exploration. */
    const int action = action_of(*top, kind);
    if (action == 0 || (action < 0 && !would_shift(bottom, top, kind))) [[unlikely]]
        note_refusal(bottom, top);
    return code;
}

/* 0x1 goto top;   gives "parse error" and below its error line
 *   prog.seq:1:13: note: unexpected ';'; expected a name, 'ORG', a label or ','
 * The set comes from next_token; should the exploration ever have missed
 * the refusal, the parser's list for the state it stopped in stands in. */
static int yyreport_syntax_error(const yypcontext_t *ctx)
{
    yyerror(YY_("syntax error"));
    if (!refused_ahead) {
        yysymbol_kind_t kinds[YYNTOKENS];
        const int n = yypcontext_expected_tokens(ctx, kinds, YYNTOKENS);
        expected_items.clear();
        for (int i = 0; i < n; ++i)
            expected_items.push_back(symbol_words(kinds[i]));
    }
    refused_ahead = false;
    note_syntax_error(token_words_of(yychar), expected_items);
    return 0;
}
