// Checks the TextMate grammar of the sequencer language against the case
// table: every row names a file, a line, a column and the innermost scope
// expected there ('-' for none but source.seq; 'skip' for a row of Vim
// alone). Also checks that the
// extension manifest declares the language for *.seq with this grammar.
//   node check_textmate.js SOURCE_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const vsctm = require('vscode-textmate');
const onig = require('vscode-oniguruma');

const root = process.argv[2];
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

// The grammar, loaded by the reference tokeniser.
async function load_grammar() {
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
    let stack = vsctm.INITIAL;
    return fs.readFileSync(file, 'utf8').split('\n').map((line) => {
        const result = grammar.tokenizeLine(line, stack);
        stack = result.ruleStack;
        return result.tokens;
    });
}

async function main() {
    check_manifest();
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
    for (const f of failures)
        console.log(f);
    console.log(failures.length === 0 ? 'all rows pass' : `${failures.length} rows failed`);
    process.exit(failures.length === 0 ? 0 : 1);
}

main().catch((e) => {
    console.log(`error: ${e.message}`);
    process.exit(1);
});
