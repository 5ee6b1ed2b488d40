# Split tables of cases into one folder per row. Every table of the tests
# has this one layout:
#
#   === NAME             begins a row
#   --- KIND [NAME] [-n] begins a section of the row: a file of the case
#
# A section's text is every line up to the next "===" or "---" line, exactly,
# each with its line end ("-n": the last line without one). Empty lines right
# before a "===" line or the end of the table separate rows and belong to no
# section, so a row whose last text ends in empty lines ends with another
# section (its status, say). Lines before the first row, and between a row's
# "===" line and its first section, are comments.
#
#   awk -v out=DIR -v map="KIND=PATH ..." [-v numbered=1] -f split_table.awk TABLE...
#
# map says where each kind of section goes in the row's folder, "%" standing
# for the section's NAME (file=% expect=expected/files/%); a kind not in map
# is an error. The row's folder is DIR/NAME, or with numbered=1 DIR/001,
# DIR/002, ... with the row's name in the file "name". Each folder also gets
# "sections", one line "KIND NAME" per section in the order of the table.

function fail(message) {
    printf "%s:%d: %s\n", FILENAME, FNR, message > "/dev/stderr"
    failed = 1
    exit 2
}
function write_file(path, text) {
    printf "%s", text > path
    close(path)
}
function flush(   i, text) {
    if (target == "")
        return
    text = ""
    for (i = 1; i <= count; i++)
        text = text lines[i] (i < count || !no_line_end ? "\n" : "")
    write_file(target, text)
    target = ""
}
# The path of a section of kind KIND named NAME, its folders made.
function section_path(kind, name,   path, folder) {
    if (!(kind in where))
        fail("unknown section \"" kind "\"")
    path = where[kind]
    gsub(/%/, name, path)
    path = dir "/" path
    folder = path
    sub(/\/[^\/]*$/, "", folder)
    system("mkdir -p \"" folder "\"")
    return path
}
BEGIN {
    n = split(map, pairs, " ")
    for (i = 1; i <= n; i++) {
        eq = index(pairs[i], "=")
        where[substr(pairs[i], 1, eq - 1)] = substr(pairs[i], eq + 1)
    }
}
# Each table begins with comments.
FNR == 1 {
    flush()
    blanks = 0
    dir = ""
}
/^=== / {
    flush()
    blanks = 0
    row++
    name = substr($0, 5)
    dir = out "/" (numbered ? sprintf("%03d", row) : name)
    system("mkdir -p \"" dir "\"")
    if (numbered)
        write_file(dir "/name", name "\n")
    printf "" > (dir "/sections")
    close(dir "/sections")
    next
}
/^--- / && dir != "" {
    for (; blanks > 0; blanks--)
        lines[++count] = ""
    flush()
    count = 0
    no_line_end = $NF == "-n" && NF > 2
    target = section_path($2, NF > 2 && $3 != "-n" ? $3 : "")
    print $2, (NF > 2 && $3 != "-n" ? $3 : "") >> (dir "/sections")
    close(dir "/sections")
    next
}
target != "" && $0 == "" { blanks++; next }
target != "" {
    for (; blanks > 0; blanks--)
        lines[++count] = ""
    lines[++count] = $0
}
END { if (!failed) flush() }
