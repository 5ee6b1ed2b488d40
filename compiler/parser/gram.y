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

/* Lowest first. The bitwise operators bind more tightly than '*' and '/'. */
%left '-' '+'
%left '*' '/'
%left '|' '&'
%precedence UMINUS

%type <num> expression pexpression cond else_wait

/* The grammar is conflict-free. */
%expect 0

%start combined

%%

/* ---------------------------------------------------------------- passes */

combined:
      PREPROCESSOR preprossesor_grammer_list   { pre_end_of_pass(); }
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
      GOTO DATA_IN                           { op_goto(Target::data_in, 0); }
    | GOTO STACK                             { op_goto(Target::stack, 0); }
    | GOTO expression                        { op_goto(Target::value, $2); }
    ;

gosub_state:
      GOSUB DATA_IN                          { op_gosub(Target::data_in, 0); }
    | GOSUB STACK                            { op_gosub(Target::stack, 0); }
    | GOSUB expression                       { op_gosub(Target::value, $2); }
    ;

loop_state:
      LOOP DATA_IN                           { op_loop(Target::data_in, 0); }
    | LOOP STACK                             { op_loop(Target::stack, 0); }
    | LOOP expression                        { op_loop(Target::value, $2); }
    ;

load_state:
      LOAD DATA_IN                           { op_load(Target::data_in, 0); }
    | LOAD STACK                             { op_load(Target::stack, 0); }
    | LOAD expression                        { op_load(Target::value, $2); }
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
