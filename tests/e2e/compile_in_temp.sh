# Sourced by the image scripts: compile_in_temp SEQC SOURCE copies SOURCE into
# a fresh temporary directory ($work, removed on exit), changes into it and
# compiles it there; a run that does not end "Compiled successfully" with
# status 0 is reported and ends the script with status 1.
compile_in_temp() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cp "$2" "$work/"
    cd "$work" || exit 1
    out=$("$1" "$(basename "$2")")
    status=$?
    case $out in
    *"Compiled successfully") ;;
    *) status=1 ;;
    esac
    if [ "$status" -ne 0 ]; then
        echo "seqc did not compile $2:"
        echo "$out"
        exit 1
    fi
}
