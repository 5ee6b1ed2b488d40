// Checks the TextMate grammar of the sequencer language against the case
// table: every row names a file, a line, a column and the innermost scope
// expected there ('-' for none but source.seq; 'skip' for a row of Vim
// alone). Also checks that the
// extension manifest declares the language for *.seq with this grammar, and
// applies the manifest's problem matchers to what a real seqc run writes on
// standard error.
//   node check_textmate.js SOURCE_DIR SEQC [--matchers-only]
// --matchers-only checks the manifest and the problem matchers, which need
// Node alone, and not the grammar.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const child_process = require('child_process');

const root = process.argv[2];
const seqc = process.argv[3];
const matchers_only = process.argv[4] === '--matchers-only';
const grammar_dir = path.join(root, 'editors', 'textmate');
const grammar_path = path.join(grammar_dir, 'seq.tmLanguage.json');
const failures = [];

// The manifest's language and grammar entries point at this grammar.
function check_manifest() {
    const manifest = JSON.parse(fs.readFileSync(path.join(grammar_dir, 'package.json'), 'utf8'));
    const lang = (manifest.contributes.languages || []).find((l) => l.id === 'seq');
    if (!lang || !(lang.extensions || []).includes('.seq'))
        failures.push('manifest: no language "seq" for .seq files');
    const entry = (manifest.contributes.grammars || []).find((g) => g.language === 'seq');
    if (!entry || entry.scopeName !== 'source.seq' || path.resolve(grammar_dir, entry.path) !== grammar_path)
        failures.push('manifest: no grammar source.seq at seq.tmLanguage.json for "seq"');
    if (lang && lang.configuration && !fs.existsSync(path.resolve(grammar_dir, lang.configuration)))
        failures.push('manifest: the language configuration file is missing');
}

// Every form of line that seqc writes on standard error, from real runs: a
// two-file program with an error, its note and two warnings; a program whose
// word is wider than the images (two warnings of the whole run, without a
// file); a missing input; the first program under -Werror (the warning as
// FILE:LINE: error:); and, fed as text, the lines that a run here cannot
// give (an image that cannot be removed, the count of warnings held back).
// Each line must be matched as the table below says, by one matcher alone.
// The seqc: lines name no file: their matcher gives an empty file name.
function check_problem_matchers() {
    const manifest = JSON.parse(fs.readFileSync(path.join(grammar_dir, 'package.json'), 'utf8'));
    const matchers = manifest.contributes.problemMatchers || [];
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'seqc-matcher-'));
    fs.writeFileSync(path.join(work, 'a.seq'), 'start:\n, push 5;\n');
    fs.writeFileSync(path.join(work, 'b.seq'), ', if (BR6) goto 0;\n, goto strat;\n');
    fs.writeFileSync(path.join(work, 'wide.seq'), '__dataout_bits = 16;\n, ;\n');
    let stderr = '';
    for (const args of [['a.seq', 'b.seq'], ['wide.seq'], ['missing.seq'], ['-Werror', 'a.seq']])
        stderr += child_process.spawnSync(seqc, args, { cwd: work, encoding: 'utf8' }).stderr;
    fs.rmSync(work, { recursive: true, force: true });
    stderr += 'seqc: error: could not remove p_instr_ram.hex: Permission denied\n';
    stderr += 'seqc: warning: 2317 more warnings not shown\n';
    const want = [
        'seqc a.seq 2 - warning the stack code 10 does not fit the 3-bit stack field; 2 is written',
        'seqc b.seq 1 - warning BR6 has the code 8, which shares bits with the negate code 8: the test reads as another one',
        'seqc b.seq 2 12 error The symbol strat is not initialized',
        'seqc-note b.seq 2 12 info did you mean start?',
        'seqc-run (no file) - - warning the instruction word has 40 bits, more than the 32-bit words of the Intel HEX and S-record images',
        'seqc-run (no file) - - warning the instruction word has 40 bits, more than the 4 RAM blocks of 8 bits hold',
        'seqc-run (no file) - - error missing.seq: No such file or directory',
        'seqc a.seq 2 - error the stack code 10 does not fit the 3-bit stack field; 2 is written',
        'seqc-run (no file) - - error could not remove p_instr_ram.hex: Permission denied',
        'seqc-run (no file) - - warning 2317 more warnings not shown',
    ];
    const lines = stderr.split('\n').filter((l) => l !== '');
    if (lines.length !== want.length)
        failures.push(`problem matchers: ${lines.length} lines on standard error, expected ${want.length}:\n${stderr}`);
    lines.forEach((line, i) => {
        const got = [];
        for (const m of matchers) {
            const p = m.pattern;
            const r = new RegExp(p.regexp).exec(line);
            if (!r)
                continue;
            const field = (group) => (group && r[group] !== undefined ? r[group] : '-');
            got.push([m.name, r[p.file] === '' ? '(no file)' : r[p.file], field(p.line), field(p.column),
                      p.severity ? r[p.severity] : m.severity, r[p.message]].join(' '));
        }
        const text = got.length === 0 ? 'none' : got.join(' AND ');
        if (text !== want[i])
            failures.push(`FAIL problem matchers on "${line}": ${text}, expected ${want[i]}`);
    });
}

// The grammar, loaded by the reference tokeniser.
async function load_grammar() {
    const vsctm = require('vscode-textmate');
    const onig = require('vscode-oniguruma');
    const wasm = fs.readFileSync(path.join(path.dirname(require.resolve('vscode-oniguruma')), 'onig.wasm'));
    await onig.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
    const registry = new vsctm.Registry({
        onigLib: Promise.resolve({
            createOnigScanner: (patterns) => new onig.OnigScanner(patterns),
            createOnigString: (text) => new onig.OnigString(text),
        }),
        loadGrammar: async (scope) =>
            scope === 'source.seq' ? vsctm.parseRawGrammar(fs.readFileSync(grammar_path, 'utf8'), grammar_path) : null,
    });
    return registry.loadGrammar('source.seq');
}

// Every line of a file as the tokeniser splits it: a list of tokens per line.
function tokenise(grammar, file) {
    const vsctm = require('vscode-textmate');
    let stack = vsctm.INITIAL;
    return fs.readFileSync(file, 'utf8').split('\n').map((line) => {
        const result = grammar.tokenizeLine(line, stack);
        stack = result.ruleStack;
        return result.tokens;
    });
}

function report_and_exit(done) {
    for (const f of failures)
        console.log(f);
    console.log(failures.length === 0 ? done : `${failures.length} rows failed`);
    process.exit(failures.length === 0 ? 0 : 1);
}

async function main() {
    check_manifest();
    check_problem_matchers();
    if (matchers_only)
        report_and_exit('the manifest and its problem matchers pass');
    const grammar = await load_grammar();
    const files = new Map();
    const table = fs.readFileSync(path.join(root, 'tests', 'editors', 'cases.txt'), 'utf8');
    for (const row of table.split('\n')) {
        if (/^\s*(#|$)/.test(row))
            continue;
        const [file, line, col, , want] = row.trim().split(/\s+/);
        if (want === 'skip')
            continue;
        if (!files.has(file))
            files.set(file, tokenise(grammar, path.join(root, file)));
        const tokens = files.get(file)[Number(line) - 1] || [];
        const at = Number(col) - 1;
        const token = tokens.find((t) => t.startIndex <= at && at < t.endIndex);
        const scopes = token ? token.scopes : [];
        const got = scopes.length === 1 && scopes[0] === 'source.seq' ? '-' : scopes[scopes.length - 1] || '(no token)';
        if (got !== want)
            failures.push(`FAIL ${file}:${line}:${col}: ${got}, expected ${want} (scopes ${scopes.join(' ')})`);
    }
    report_and_exit('all rows pass');
}

main().catch((e) => {
    console.log(`error: ${e.message}`);
    process.exit(1);
});
