#!/bin/sh
# Turn an inputs file of seqsim (lines "CYCLE NAME=VALUE ...", NAME BRn, an
# alias of the symbol report or DATA_IN) into the events file of
# rtl/seq_tb.v: one line "CYCLE BR DATA_IN" per input line, the 32 branch
# inputs (bit n is BRn) and DATA_IN in hexadecimal, as they hold from that
# cycle on. An alias names the lowest numbered input with its code. The
# inputs file is taken as seqsim has accepted it.
#
#   inputs_to_events.sh SYMBOLS INPUTS > EVENTS
set -u
awk -v symbols="$1" '
function value_of(text,   v, i, digits) {
    if (text ~ /^0[xX]/) {
        digits = tolower(substr(text, 3))
        v = 0
        for (i = 1; i <= length(digits); i++)
            v = v * 16 + index("0123456789abcdef", substr(digits, i, 1)) - 1
        return v
    }
    return text + 0
}
# V (below 2^32) in DIGITS hexadecimal digits.
function hex(v, digits,   s, d) {
    s = ""
    for (d = 0; d < digits; d++) {
        s = substr("0123456789abcdef", v % 16 + 1, 1) s
        v = int(v / 16)
    }
    return s
}
BEGIN {
    while ((getline line < symbols) > 0) {
        if (split(line, f, /[ \t]+/) < 3 || f[3] != "BRANCH_CONDITION")
            continue
        if (f[1] ~ /^BR[0-9]+$/) {
            n = substr(f[1], 3) + 0
            code[n] = value_of(f[2])
        } else
            alias_code[f[1]] = value_of(f[2])
    }
    for (a in alias_code)
        for (n = 31; n >= 0; n--)
            if ((n in code) && code[n] == alias_code[a])
                alias_input[a] = n
    for (n = 0; n < 32; n++)
        bit[n] = 0
    data_in = 0
}
{
    sub(/\/\/.*/, "")
    if (NF == 0)
        next
    for (i = 2; i <= NF; i++) {
        split($i, kv, "=")
        if (kv[1] == "DATA_IN")
            data_in = value_of(kv[2])
        else if (kv[1] ~ /^BR[0-9]+$/)
            bit[substr(kv[1], 3) + 0] = value_of(kv[2])
        else
            bit[alias_input[kv[1]]] = value_of(kv[2])
    }
    br = 0
    for (n = 31; n >= 0; n--)
        br = br * 2 + bit[n]
    print $1, hex(br, 8), hex(data_in, 8)
}' "$2"
