# The fuzzing targets, sourced by fuzz/run.sh, fuzz/corpus.sh and
# tests/fuzz/replay.sh (POSIX sh). A target is a program and the kind of file
# it gets from the fuzzer; the files that a target reads beside that input
# (the symbol report and the image of examples/serial_tx.seq) are compiled
# by seqc into a folder of companions when the campaign or the replay starts.
#
#   seqc            a source file (@@)
#   seqparse        source text on standard input
#   seqdis-image    an image, with the companion report
#   seqdis-report   a symbol report, with the companion Intel HEX image
#   seqsim-image    an image, with the companion report (200 cycles)
#   seqsim-report   a symbol report, with the companion Intel HEX image
#   seqsim-inputs   an inputs file, with the companion report and image

fuzz_targets="seqc seqparse seqdis-image seqdis-report seqsim-image seqsim-report seqsim-inputs"

# target_known NAME: true for a target's name.
target_known() {
    case " $fuzz_targets " in *" $1 "*) return 0 ;; esac
    return 1
}

# target_program NAME: the program of target NAME, as a path in a build tree.
target_program() {
    case $1 in
    seqc) echo compiler/seqc ;;
    seqparse) echo trace/seqparse ;;
    seqdis-*) echo disasm/seqdis ;;
    seqsim-*) echo sim/seqsim ;;
    esac
}

# target_args NAME DIR: the arguments of target NAME, @@ standing for the
# input file and DIR for the companions' folder; nothing where the input
# comes on standard input.
target_args() {
    report=$2/serial_tx_symbols.txt
    image=$2/serial_tx_instr_ram.hex
    case $1 in
    seqc) echo "@@" ;;
    seqparse) echo "" ;;
    seqdis-image) echo "$report @@" ;;
    seqdis-report) echo "@@ $image" ;;
    seqsim-image) echo "--cycles 200 $report @@" ;;
    seqsim-report) echo "--cycles 200 @@ $image" ;;
    seqsim-inputs) echo "--cycles 200 --inputs @@ $report $image" ;;
    esac
}

# target_dict NAME ROOT: the dictionary of target NAME: the language's for
# seqc and seqparse, the marks of the files for the others.
target_dict() {
    case $1 in
    seqc | seqparse) echo "$2/fuzz/seq.dict" ;;
    *) echo "$2/fuzz/images.dict" ;;
    esac
}

# target_max_size NAME: the largest file that the kept corpus of target
# NAME takes in bytes: 4 KiB, 16 KiB for the reports (a symbol report of
# the initial configuration alone has about 7 KB).
target_max_size() {
    case $1 in
    *-report) echo 16384 ;;
    *) echo 4096 ;;
    esac
}

# make_companions SEQC ROOT DIR: the report and images of
# ROOT/examples/serial_tx.seq, compiled into DIR.
make_companions() {
    mkdir -p "$3"
    cp "$2/examples/serial_tx.seq" "$3/"
    (cd "$3" && "$1" serial_tx.seq) > "$3/.seqc.log" 2>&1 ||
        { echo "seqc could not compile the companions in $3:" >&2; cat "$3/.seqc.log" >&2; return 1; }
}

# target_seeds NAME SEQC ROOT DIR: the seed files of target NAME into DIR,
# besides the kept corpus: for seqc and seqparse the examples and the test
# cases' sources; for the images and reports those of the examples and of
# the core's edge programs, compiled by SEQC; for the inputs files those of
# the examples and edge programs.
target_seeds() {
    seeds_root=$3
    seeds_dir=$4
    mkdir -p "$seeds_dir"
    case $1 in
    seqc) set -- "$seeds_root"/examples/*.seq "$seeds_root"/tests/e2e/cases/*/*.seq ;;
    seqparse) set -- "$seeds_root"/examples/*.seq "$seeds_root"/tests/trace/cases/*/input ;;
    seqsim-inputs) set -- "$seeds_root"/examples/*.inputs "$seeds_root"/tests/rtl/edges/*.inputs ;;
    *)
        kind=${1#*-}
        compiled=$seeds_dir/.compiled
        mkdir -p "$compiled"
        for src in "$seeds_root"/examples/*.seq "$seeds_root"/tests/rtl/edges/*.seq; do
            (cd "$compiled" && "$2" "$src") > /dev/null 2>&1
        done
        if [ "$kind" = report ]; then
            set -- "$compiled"/*_symbols.txt
        else
            set -- "$compiled"/*_instr_ram.hex "$compiled"/*_instr_ram.srec \
                "$compiled"/*_instr_ram_block_0.dat "$compiled"/*_instr_ram_block_0.mif
        fi
        ;;
    esac
    for f in "$@"; do
        name=${f#"$seeds_root"/}
        case $f in "$seeds_dir"/.compiled/*) name=${f##*/} ;; esac # compiled here: its own name
        if [ -f "$f" ] && [ "$(wc -c < "$f")" -le 65536 ]; then
            cp "$f" "$seeds_dir/$(printf '%s' "$name" | tr '/' '_')"
        fi
    done
    rm -rf "$seeds_dir/.compiled"
}
