#!/usr/bin/env node
// Lists the functions of a source tree as tree-sitter's grammars see them,
// to measure module cutting against: one line per function,
//
//   PATH <TAB> LINE <TAB> KIND <TAB> NAME <TAB> SCOPE
//
// PATH relative to the tree, LINE the 1-based line of the function's name,
// NAME as written (blanks squeezed), SCOPE the enclosing classes and
// namespaces joined by "::" (empty at file level). Files are walked in path
// order; a file is read as UTF-8, else Shift_JIS, else EUC-JP, else byte
// for byte (line numbers stay right, names beyond ASCII may not), UTF-16 by
// its BOM.
//
// Usage: node list_functions.js DIR [--ext=c,h,...]
//        node list_functions.js --check
//   --ext    the extensions to list (default: those the shipped definitions
//            serve: c h cpp cc cxx hpp hh hxx java cs js mjs cjs jsx ts tsx
//            py sh bash)
//   --check  loads every grammar and prints its ABI version (exit 1 when
//            one does not load with this web-tree-sitter)
// LISTER_MODULES names the node_modules folder (default: the one beside
// this script), where install_lister.sh put the parser and grammars.
//
// What is listed (KIND), per language, is what a module rule of the shipped
// definitions is meant to cut:
//   C (.c, .h)      "function": a function definition outside every brace
//                   (the rule looks at file scope only), also a
//                   function-like macro call followed by a block, named by
//                   the macro ("TEST(a, b) {", "TEST_CASE("x") {").
//   C++ (.cpp .cc .cxx .hpp)  "function": every function definition at any
//                   depth: free functions, methods in and outside classes
//                   ("Class::name"), constructors, destructors, operators,
//                   conversions, and the macro blocks as for C, at file,
//                   namespace or class level.
//   Java            "method", "constructor": every one with a body, at any
//                   depth (members of anonymous and local classes too).
//   C#              "method", "constructor", "destructor", "operator" (named
//                   "operator ==", "operator Bar") and "local" (a local
//                   function with a block: the C# rule cuts local functions
//                   too); an explicit interface member is named
//                   "IEnumerable.GetEnumerator".
//   JavaScript, TypeScript  "function": a function declaration at any depth,
//                   a function expression given a name (variable,
//                   assignment such as "exports.f = function", object key);
//                   "method": a method, getter, setter or constructor with a
//                   body of a class or object literal; "arrow": an arrow
//                   function with a block body given a name outside every
//                   brace ("const f = (a) => {"). JSX is parsed in .js.
//   Python          "function": every def, at any depth.
//   Bash (.sh)      "function": every function definition.
// Listed apart, under a KIND beginning "out:", are real functions that the
// shipped definitions leave out on purpose or cannot cut: a measure counts
// them for no recall but takes a module cut for one as a real function:
//   out:conditional  a C, C++ or C# function inside a branch of #if/#ifdef/
//                    #elif/#else that is not taken with no macro defined
//                    (every name reads as 0, #ifndef's branch is taken):
//                    module cutting looks for no head there;
//   out:nested       in a .h file, a function inside braces (a class, a
//                    namespace, extern "C"): the .h rule is C's;
//   out:local        in C++, a method of a class declared inside a
//                    function's body: the rule takes no head inside a body,
//                    so the method is part of that function;
//   out:callback     a JavaScript/TypeScript function or block arrow passed
//                    as an argument;
//   out:argument     a method of an object literal that is an argument of a
//                    call ("defineComponent({ setup() {} })"), or a function
//                    value of one opened on the function's line ("use(x, {
//                    filter: function (a) {"): the rules take no head while
//                    such an object is open;
//   out:in-call      any other method (of a class or object) inside the
//                    arguments of a call, such as in a test's callback: the
//                    method rule takes a parameter list only outside every
//                    call's parentheses;
//   out:anonymous    a function expression given no name (returned, called
//                    at once, in a conditional);
//   out:arrow        a block arrow function given a name inside braces (a
//                    class field, an object property, a local constant).
// Not listed at all: lambdas (C++, Java, C#), expression-bodied members and
// arrows without a block ("=> x"), bodiless declarations (prototypes,
// abstract and interface methods, TypeScript overload signatures and
// declare'd functions), C# accessors and properties, Python lambdas, a Java
// record's compact constructor ("Point {", no parameter list to cut at: a
// module at the record's header line is no function).
"use strict";

const fs = require("fs");
const path = require("path");

const MODULES = process.env.LISTER_MODULES || path.join(__dirname, "node_modules");
const GRAMMARS = {
  c: "tree-sitter-c/tree-sitter-c.wasm",
  cpp: "tree-sitter-cpp/tree-sitter-cpp.wasm",
  java: "tree-sitter-java/tree-sitter-java.wasm",
  cs: "tree-sitter-c-sharp/tree-sitter-c_sharp.wasm",
  js: "tree-sitter-javascript/tree-sitter-javascript.wasm",
  ts: "tree-sitter-typescript/tree-sitter-typescript.wasm",
  tsx: "tree-sitter-typescript/tree-sitter-tsx.wasm",
  py: "tree-sitter-python/tree-sitter-python.wasm",
  sh: "tree-sitter-bash/tree-sitter-bash.wasm",
};
// Extension -> [grammar, family].
const EXTS = {
  c: ["c", "c"], h: ["c", "h"], cpp: ["cpp", "cpp"], cc: ["cpp", "cpp"], cxx: ["cpp", "cpp"],
  hpp: ["cpp", "cpp"], hh: ["cpp", "cpp"], hxx: ["cpp", "cpp"], java: ["java", "java"], cs: ["cs", "cs"], js: ["js", "js"], jsx: ["js", "js"],
  mjs: ["js", "js"], cjs: ["js", "js"], ts: ["ts", "js"], tsx: ["tsx", "js"], py: ["py", "py"],
  sh: ["sh", "sh"], bash: ["sh", "sh"],
};
const DEFAULT_EXTS = "c,h,cpp,cc,cxx,hpp,hh,hxx,java,cs,js,mjs,cjs,jsx,ts,tsx,py,sh,bash";

function squeeze(text) {
  return text.replace(/\s+/g, " ").trim();
}

function lineOf(node) {
  return node.startPosition.row + 1;
}

function decode(buf) {
  if (buf.length >= 2 && buf[0] === 0xff && buf[1] === 0xfe) return buf.subarray(2).toString("utf16le");
  if (buf.length >= 2 && buf[0] === 0xfe && buf[1] === 0xff) {
    const swapped = Buffer.from(buf.subarray(2, 2 + ((buf.length - 2) & ~1)));
    return swapped.swap16().toString("utf16le");
  }
  let text = null;
  for (const encoding of ["utf-8", "shift_jis", "euc-jp"]) {
    try {
      text = new TextDecoder(encoding, { fatal: true }).decode(buf);
      break;
    } catch (e) {
      // not this one
    }
  }
  if (text === null) text = buf.toString("latin1");
  return text.charCodeAt(0) === 0xfeff ? text.slice(1) : text;
}

// ---------------------------------------------------------------------------
// Conditional compilation: the 1-based numbers of the lines in a branch that
// is not taken when no macro name is defined.

function evalCondition(expr, csharp) {
  let e = expr.replace(/\/\/.*$/, "").replace(/\/\*.*?\*\//g, " ");
  e = e.replace(/\bdefined\s*\(\s*\w+\s*\)/g, "0").replace(/\bdefined\s+\w+/g, "0");
  if (csharp) e = e.replace(/\btrue\b/g, "1").replace(/\bfalse\b/g, "0");
  e = e.replace(/\b(0[xX][0-9a-fA-F]+|\d+)[uUlL]*\b/g, "$1");
  e = e.replace(/\b[A-Za-z_]\w*\b/g, (w) => (/^0[xX]/.test(w) ? w : "0"));
  if (!/^[\s\d xXa-fA-F()!~&|^<>=+\-*/%?:]*$/.test(e) || e.trim() === "") return false;
  try {
    return Boolean(Function('"use strict"; return (' + e + ");")());
  } catch (err) {
    return false;
  }
}

// Returns {untaken, directives}: the lines of branches not taken and the
// lines of the conditional directives themselves (with their continuation
// lines).
function conditionalLines(text, csharp) {
  const untaken = new Set();
  const directives = new Set();
  const stack = []; // {parentOn, taken: some branch was, inverted: an #ifndef group}
  let on = true;
  const lines = text.split("\n").map((l) => l.replace(/\r$/, ""));
  for (let i = 0; i < lines.length; i++) {
    const m = /^\s*#\s*(if|ifdef|ifndef|elif|else|endif)\b(.*)$/.exec(lines[i]);
    if (!m || (m[1] !== "if" && m[1] !== "ifdef" && m[1] !== "ifndef" && stack.length === 0)) {
      if (!on) untaken.add(i + 1);
      // A line continued by a backslash goes on with the next one.
      while (/\\$/.test(lines[i]) && i + 1 < lines.length) {
        i++;
        if (!on) untaken.add(i + 1);
      }
      continue;
    }
    const first = i;
    let rest = m[2];
    while (/\\$/.test(lines[i]) && i + 1 < lines.length) {
      rest = rest.replace(/\\$/, " ") + lines[++i];
    }
    for (let j = first; j <= i; j++) directives.add(j + 1);
    const word = m[1];
    if (word === "if" || word === "ifdef" || word === "ifndef") {
      const cond = word === "if" ? evalCondition(rest, csharp) : word === "ifndef";
      stack.push({ parentOn: on, taken: cond, inverted: word === "ifndef" });
      on = on && cond;
    } else {
      const top = stack[stack.length - 1];
      if (word === "endif") {
        stack.pop();
        on = top.parentOn;
      } else {
        let cond = word === "else" ? true : evalCondition(rest, csharp);
        if (word === "elif" && top.inverted) cond = !cond;
        on = top.parentOn && !top.taken && cond;
        top.taken = top.taken || cond;
      }
    }
  }
  return { untaken, directives };
}

// The text as the compiler sees it with no macro defined: the branches not
// taken and the conditional directives are emptied, line ends kept.
function takenText(text, lines) {
  return text.split("\n").map((l, i) => (lines.untaken.has(i + 1) || lines.directives.has(i + 1) ? "" : l)).join("\n");
}

// ---------------------------------------------------------------------------
// C and C++

function cDeclName(node) {
  if (!node) return null;
  switch (node.type) {
    case "function_declarator": {
      // A word the grammar cannot place between the name and the parameter
      // list ("internal_function" over "init_word_char (re_dfa_t *dfa)")
      // leaves the name in an error right before the parameters.
      const params = node.childForFieldName("parameters");
      const before = params && params.previousSibling;
      if (before && before.type === "ERROR" && before.namedChildCount > 0) {
        const last = before.namedChildren[before.namedChildCount - 1];
        if (last.type === "identifier") return { text: last.text, node: last };
      }
      return cDeclName(node.childForFieldName("declarator"));
    }
    case "pointer_declarator":
    case "reference_declarator":
    case "attributed_declarator":
      return cDeclName(node.childForFieldName("declarator") || node.namedChildren.find((c) => /declarator/.test(c.type)));
    case "parenthesized_declarator":
      return cDeclName(node.namedChildren[0]);
    case "qualified_identifier": {
      const scope = node.childForFieldName("scope");
      const name = cDeclName(node.childForFieldName("name"));
      return name && { text: (scope ? squeeze(scope.text) : "") + "::" + name.text, node: name.node };
    }
    case "operator_cast":  // "operator wchar_t*() const": up to the parameter list
      return { text: squeeze(node.text.split("(")[0]), node };
    case "template_function":
      return { text: squeeze(node.childForFieldName("name").text), node };
    default:
      return { text: squeeze(node.text), node };
  }
}

// A name the grammar made of a keyword, where a macro it cannot know threw
// it off ("MACRO_BEGIN namespace detail {" read as "namespace::detail").
const KEYWORD_NAME = /(^|::|\s)(namespace|class|struct|union|enum|typedef|return|if|else|while|for|switch|case|sizeof|decltype|new|delete|template|typename|using)(::|$|\s)/;

const C_SCOPES = new Set(["class_specifier", "struct_specifier", "union_specifier", "namespace_definition"]);

function cScope(node) {
  const names = [];
  for (let p = node.parent; p; p = p.parent) {
    if (C_SCOPES.has(p.type)) {
      const n = p.childForFieldName("name");
      names.unshift(n ? squeeze(n.text) : "(anonymous)");
    }
  }
  return names.join("::");
}

function insideFunction(node, types) {
  for (let p = node.parent; p; p = p.parent) if (types.has(p.type)) return true;
  return false;
}

// The braces' depth at each place of the text, read from the text itself
// (comments, string and character literals and pre-processor lines passed
// over), so that it holds where an error of the parse has broken the
// nesting of the tree (a namespace after a macro the grammar cannot read).
function braceDepths(text) {
  const marks = []; // [index, depth after it]
  let depth = 0;
  let lineStart = true;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === "\n") {
      lineStart = true;
      continue;
    }
    if (lineStart && c === "#") {  // a pre-processor line and its continuations
      while (i < text.length && !(text[i] === "\n" && text[i - 1] !== "\\" && !(text[i - 1] === "\r" && text[i - 2] === "\\"))) i++;
      continue;
    }
    if (c !== " " && c !== "\t" && c !== "\r") lineStart = false;
    if (c === "/" && text[i + 1] === "/") {
      while (i < text.length && text[i] !== "\n") i++;
      i--;
    } else if (c === "/" && text[i + 1] === "*") {
      const end = text.indexOf("*/", i + 2);
      i = end < 0 ? text.length : end + 1;
    } else if (c === '"' || c === "'") {
      if (c === "'" && /[0-9A-Fa-f]/.test(text[i - 1] || "") && /[0-9A-Fa-f]/.test(text[i + 1] || "")) continue;  // 1'000
      let j = i + 1;
      if (c === '"' && text[i - 1] === "R" && !/[\w]/.test(text[i - 2] || "")) {  // a raw string R"x( ... )x"
        const open = text.indexOf("(", j);
        const close = open < 0 ? -1 : text.indexOf(")" + text.slice(j, open) + '"', open);
        i = close < 0 ? text.length : close + open - j + 1;
        continue;
      }
      while (j < text.length && text[j] !== c && text[j] !== "\n") j += text[j] === "\\" ? 2 : 1;
      i = j;
    } else if (c === "{") {
      marks.push([i, ++depth]);
    } else if (c === "}") {
      marks.push([i, --depth]);
    }
  }
  return (at) => {
    let lo = 0;
    let hi = marks.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (marks[mid][0] < at) lo = mid + 1;
      else hi = mid;
    }
    return lo === 0 ? 0 : marks[lo - 1][1];
  };
}

// Blanks (keeping every column) an upper-case macro word that decorates a
// function head, which the grammar cannot know: a calling convention or an
// export mark between the result type and the name ("int ZEXPORT f(",
// "BOOL WINAPI DllMain("), a memory model before a "*" ("const z_crc_t FAR *
// ZEXPORT get_crc_table(void)"). Only the text before the first "(" of a
// line that is no pre-processor line is touched; a word right after a
// declaration keyword ("static BOOL f(") is the result type and stays.
const DECL_KEYWORDS = new Set(["static", "extern", "inline", "const", "volatile", "register", "virtual", "friend",
                               "constexpr", "explicit", "__inline", "__forceinline", "typedef", "return", "else"]);

const C_TYPE_WORDS = new Set(["int", "char", "long", "short", "unsigned", "signed", "float", "double", "void", "struct",
                              "union", "enum", "const", "register", "volatile", "bool"]);

// An upper-case macro call between a function's parameter list (or a
// qualifier after it) and its body, on the head's line or alone before the
// brace: "void f() const GTEST_LOCK_EXCLUDED_(mutex_) {".
const TRAILING_MACRO = /[A-Z][A-Z0-9]*_[A-Z0-9_]*\s*\((?:[^()]|\([^()]*\))*\)/;
const TRAILING_AFTER_HEAD = new RegExp("(\\)\\s*(?:(?:const|noexcept|override|final)\\s*)*)(" + TRAILING_MACRO.source + ")(?=\\s*\\{)", "g");
const TRAILING_LINE = new RegExp("^(\\s*)(" + TRAILING_MACRO.source + ")(?=\\s*\\{)");

function blankDecorations(text) {
  const lines = text.split("\n");
  const pp = preprocessorLines(lines);
  let previous = "";  // the last line with code before this one
  for (let i = 0; i < lines.length; i++) {
    if (pp.has(i)) continue;
    const blank = (all) => " ".repeat(all.length);
    lines[i] = lines[i].replace(TRAILING_AFTER_HEAD, (all, head, macro) => head + blank(macro));
    if (/(\)|\bconst|\boverride|\bnoexcept)\s*$/.test(previous))
      lines[i] = lines[i].replace(TRAILING_LINE, (all, lead, macro) => lead + blank(macro));
    // An export mark between "class" and the class's name ("class GTEST_API_
    // UnitTest {"), which the grammar would read as the name of a function's
    // result type; and try and catch spelt as macros ("JSON_TRY {",
    // "JSON_CATCH (std::out_of_range&)"), which it would read as calls.
    lines[i] = lines[i].replace(/(\b(?:class|struct)\s+)([A-Z][A-Z0-9]*_[A-Z0-9_]*)(?=\s+[A-Za-z_]\w*\s*(?:[:{]|final\b|$))/,
                                (all, kw, macro) => kw + blank(macro));
    lines[i] = lines[i].replace(/\b[A-Z][A-Z0-9_]*_TRY\b(?=\s*(?:\{|$))/g, (all) => "try" + blank(all.slice(3)));
    lines[i] = lines[i].replace(/\b[A-Z][A-Z0-9_]*_CATCH(?=\s*\()/g, (all) => "catch" + blank(all.slice(5)));
    if (lines[i].trim() !== "" && !/^\s*\/\//.test(lines[i])) previous = lines[i].replace(/\/\/.*$/, "");
    // "__attribute ((always_inline))", which the grammar knows only with
    // trailing underscores, and a word that closes a prototype
    // ("int f(int a) internal_function;"), which it would read as the start
    // of old-style parameter declarations.
    let line = lines[i].replace(/\b__attribute(?:__)?\s*\(\((?:[^()]|\([^()]*\))*\)\)/g, (all) => " ".repeat(all.length));
    line = line.replace(/(\)\s*)([A-Za-z_]\w*)(\s*;)/g, (all, close, word, semi) =>
      C_TYPE_WORDS.has(word) ? all : close + " ".repeat(word.length) + semi);
    lines[i] = line.replace(/^([^(]*)(?=\()/, (head) =>
      head.replace(/([\w$]+|[*&])(\s+)([A-Z][A-Z0-9_]+)(?=\s+\**\s*[A-Za-z_]\w*\s*$|\s*\*)/g,
                   (all, before, blank, word) => DECL_KEYWORDS.has(before) ? all
                     : before + blank + " ".repeat(word.length)));
  }
  return lines.join("\n");
}

// The indexes of the lines of pre-processor directives, with the lines that
// a backslash continues them into.
function preprocessorLines(lines) {
  const pp = new Set();
  for (let i = 0; i < lines.length; i++) {
    if (!/^\s*#/.test(lines[i])) continue;
    pp.add(i);
    while (/\\\r?$/.test(lines[i]) && i + 1 < lines.length) pp.add(++i);
  }
  return pp;
}

// Empties a line that holds only an upper-case macro call ("MACRO_BEGIN",
// "SUPPRESS_WARNING(4623)", an attribute macro above a head) when no block
// follows it: the grammar cannot know what it expands to and would take the
// next lines wrongly. A macro call that a block follows ("TEST_CASE("x")"
// with "{" on the next line) stays.
function blankMacroLines(text) {
  const lines = text.split("\n");
  const pp = preprocessorLines(lines);
  for (let i = 0; i < lines.length; i++) {
    if (pp.has(i)) continue;
    // The arguments of an upper-case macro call that makes a statement of
    // its line ("CHECK_THROWS_AS(it1 < it2, json::invalid_iterator&);")
    // are emptied: they need not be expressions, and an argument the
    // grammar cannot read can spoil the reading of the whole file.
    const m = /^(\s*[A-Z][A-Z0-9_]*[A-Z0-9_]\s*\()(.*)(\)\s*;\s*(\/\/.*)?\r?)$/.exec(lines[i]);
    if (m && balanced(m[2]) && !/["']/.test(m[2].replace(/"(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*'/g, ""))) {
      lines[i] = m[1] + " ".repeat(m[2].length) + m[3];
    }
  }
  const nextCode = (i) => {
    for (let j = i + 1; j < lines.length; j++) if (lines[j].trim() !== "") return lines[j].trim();
    return "";
  };
  for (let i = 0; i < lines.length; i++) {
    // An access label written as a macro ("JSON_PRIVATE_UNLESS_TESTED:"),
    // where a statement or a member may begin (not "O_TRUNC :" of "a ? b :").
    if (!pp.has(i) && /^\s*[A-Z][A-Z0-9_]*_[A-Z0-9_]*\s*:\s*(\/\/.*)?\r?$/.test(lines[i]) &&
        /(^|[;{}])\s*$/.test(previousCode(lines, pp, i))) {
      lines[i] = lines[i].replace(/[^\r]/g, " ");
      continue;
    }
    const m = pp.has(i) ? null : /^\s*[A-Z][A-Z0-9_]*[A-Z0-9_]\s*(\((.*)\))?\s*(\/\/.*)?\r?$/.exec(lines[i]);
    if (!m || (m[2] !== undefined && !balanced(m[2]))) continue;
    if (!nextCode(i).startsWith("{")) lines[i] = lines[i].endsWith("\r") ? "\r" : "";
  }
  return lines.join("\n");
}

// Ends with a ";" (in the place of its line end's blank, so no column moves)
// a line that holds only a macro call with a string among its arguments
// when the next line with code begins with "{": "TEST_CASE("x")" over
// "{", "SECTION("y")". The grammar then reads a call and a block, as it
// does where the block opens on the call's own line, and not a call that
// goes on into the next lines. Returns the text and the numbers of the
// lines so ended.
function endMacroBlockLines(text) {
  const lines = text.split("\n");
  const pp = preprocessorLines(lines);
  const ended = new Set();
  const nextCode = (i) => {
    for (let j = i + 1; j < lines.length; j++) if (lines[j].trim() !== "") return lines[j].trim();
    return "";
  };
  for (let i = 0; i < lines.length; i++) {
    const m = pp.has(i) ? null : /^(\s*[A-Za-z_]\w*\s*\((.*)\))(\s*)$/.exec(lines[i]);
    if (!m || !m[2].includes('"') || !balanced(m[2]) || !nextCode(i).startsWith("{")) continue;
    lines[i] = m[1] + ";" + m[3].slice(1);
    ended.add(i + 1);
  }
  return [lines.join("\n"), ended];
}

// The last line before line i that holds code, without a line comment ("" when none).
function previousCode(lines, pp, i) {
  for (let j = i - 1; j >= 0; j--) {
    if (pp.has(j)) continue;
    const code = lines[j].replace(/\/\/.*$/, "").trim();
    if (code !== "" && !code.startsWith("/*") && !code.startsWith("*")) return code;
  }
  return "";
}

function balanced(text) {
  let depth = 0;
  for (const c of text) {
    if (c === "(") depth++;
    else if (c === ")" && --depth < 0) return false;
  }
  return depth === 0;
}

function listC(root, emit, family, source, ended) {
  const fileScopeRule = family === "h" || family === "c";
  const depth = fileScopeRule ? braceDepths(source) : null;
  const insideBraces = (node) => depth(node.startIndex) > 0;
  const visit = (node) => {
    const body = node.childForFieldName("body");
    if (node.type === "function_definition" && body && (body.type === "compound_statement" || body.type === "try_statement")) {
      const decl = node.childForFieldName("declarator");
      let name = cDeclName(decl);
      const type = node.childForFieldName("type");
      if (decl && decl.type === "parenthesized_declarator" && type && type.type === "type_identifier")
        name = { text: type.text, node: type };  // "name (void) {" read as a type and a declarator
      if (name && !KEYWORD_NAME.test(name.text)) {
        const nested = fileScopeRule && insideBraces(node);
        // A method of a class declared inside a function body (or a macro
        // block's) belongs to that function: the C++ rule takes no head
        // inside a body.
        // (Not where the grammar's error recovery put the method there.)
        let local = false;
        for (let p = node.parent; p && !fileScopeRule && !local; p = p.parent)
          local = p.type === "compound_statement" && !p.hasError;
        emit(lineOf(name.node), nested ? "out:nested" : local ? "out:local" : "function", name.text, cScope(node), node);
      }
    } else if (node.type === "expression_statement") {
      // A macro call followed by a block, which the grammar reads as a
      // statement that lacks its semicolon: "TEST_CASE("x") { ... }".
      const call = node.namedChildren[0];
      const last = node.child(node.childCount - 1);
      const next = node.nextNamedSibling;
      if (call && call.type === "call_expression" && last && (last.isMissing || ended.has(lineOf(node))) && next &&
          next.type === "compound_statement") {
        const fn = call.childForFieldName("function");
        if (fn && fn.type === "identifier") {
          const kind = insideFunction(node, new Set(["compound_statement"])) ? "out:block"
            : fileScopeRule && insideBraces(node) ? "out:nested" : "function";
          emit(lineOf(fn), kind, fn.text, cScope(node), node);
        }
      }
    }
    for (const c of node.namedChildren) visit(c);
  };
  visit(root);
}

// ---------------------------------------------------------------------------
// Java and C#

const JAVA_TYPES = new Set(["class_declaration", "interface_declaration", "enum_declaration", "record_declaration",
                            "annotation_type_declaration"]);

function javaScope(node, types) {
  const names = [];
  for (let p = node.parent; p; p = p.parent) {
    if (types.has(p.type)) {
      const n = p.childForFieldName("name");
      names.unshift(n ? n.text : "(anonymous)");
    } else if (p.type === "object_creation_expression" && p.namedChildren.some((c) => c.type === "class_body")) {
      names.unshift("(anonymous)");
    }
  }
  return names.join("::");
}

function listJava(root, emit) {
  const visit = (node) => {
    if (node.type === "method_declaration" || node.type === "constructor_declaration") {
      const body = node.childForFieldName("body");
      const name = node.childForFieldName("name");
      if (body && name)
        emit(lineOf(name), node.type === "method_declaration" ? "method" : "constructor", name.text,
             javaScope(node, JAVA_TYPES), node);
    }
    for (const c of node.namedChildren) visit(c);
  };
  visit(root);
}

const CS_TYPES = new Set(["class_declaration", "struct_declaration", "interface_declaration", "record_declaration",
                          "record_struct_declaration", "namespace_declaration", "enum_declaration"]);

function csBlockBody(node) {
  const body = node.childForFieldName("body");
  if (body) return body.type === "block" ? body : null;
  return node.namedChildren.find((c) => c.type === "block") || null;
}

function listCs(root, emit) {
  const visit = (node) => {
    const t = node.type;
    if (t === "method_declaration" || t === "constructor_declaration" || t === "destructor_declaration" ||
        t === "local_function_statement") {
      const name = node.childForFieldName("name");
      if (csBlockBody(node) && name) {
        const iface = node.namedChildren.find((c) => c.type === "explicit_interface_specifier");
        const text = (iface ? squeeze(iface.text).replace(/\s*\.$/, "") + "." : "") + name.text;
        const kind = { method_declaration: "method", constructor_declaration: "constructor",
                       destructor_declaration: "destructor", local_function_statement: "local" }[t];
        emit(lineOf(name), kind, text, javaScope(node, CS_TYPES), node);
      }
    } else if (t === "operator_declaration" || t === "conversion_operator_declaration") {
      if (csBlockBody(node)) {
        let text;
        let at = node;
        if (t === "operator_declaration") {
          const op = node.childForFieldName("operator");
          text = "operator " + (op ? op.text : "?");
          at = op || node;
        } else {
          const type = node.childForFieldName("type");
          text = "operator " + (type ? squeeze(type.text) : "?");
          at = type || node;
        }
        emit(lineOf(at), "operator", text, javaScope(node, CS_TYPES), node);
      }
    }
    for (const c of node.namedChildren) visit(c);
  };
  visit(root);
}

// ---------------------------------------------------------------------------
// JavaScript and TypeScript

const JS_FUNCTION_EXPR = new Set(["function_expression", "function", "generator_function"]);
const JS_CLASSES = new Set(["class_declaration", "class", "abstract_class_declaration"]);

function jsScope(node) {
  const names = [];
  for (let p = node.parent; p; p = p.parent) {
    if (JS_CLASSES.has(p.type)) {
      const n = p.childForFieldName("name");
      names.unshift(n ? n.text : "(anonymous)");
    }
  }
  return names.join("::");
}

// The name a function value is given: [name node, text], or null.
function jsGivenName(fn) {
  let p = fn.parent;
  while (p && (p.type === "parenthesized_expression" || p.type === "as_expression" ||
               p.type === "satisfies_expression" || p.type === "non_null_expression")) p = p.parent;
  if (!p) return null;
  if (p.type === "variable_declarator") {
    const n = p.childForFieldName("name");
    return n ? [n, squeeze(n.text)] : null;
  }
  if (p.type === "assignment_expression" || p.type === "augmented_assignment_expression") {
    const n = p.childForFieldName("left");
    return n ? [n, squeeze(n.text)] : null;
  }
  if (p.type === "pair") {
    const n = p.childForFieldName("key");
    return n ? [n, squeeze(n.type === "string" ? n.text.slice(1, -1) : n.text)] : null;
  }
  if (p.type === "public_field_definition" || p.type === "field_definition") {
    const n = p.childForFieldName("name") || p.childForFieldName("property");
    return n ? [n, squeeze(n.text)] : null;
  }
  return null;
}

// Whether the node stands in an object literal (at any depth of objects and
// arrays) that is an argument of a call: "defineComponent({ setup() {} })".
function jsInArgumentObject(node) {
  let p = node.parent;
  if (!p || (p.type !== "object" && p.type !== "pair")) return false;
  while (p && (p.type === "object" || p.type === "pair" || p.type === "array" ||
               p.type === "parenthesized_expression" || p.type === "spread_element")) p = p.parent;
  return Boolean(p && p.type === "arguments");
}

function jsInsideCall(node) {
  for (let p = node.parent; p; p = p.parent) if (p.type === "arguments") return true;
  return false;
}

function jsIsArgument(fn) {
  let p = fn.parent;
  while (p && p.type === "parenthesized_expression") p = p.parent;
  return p && p.type === "arguments";
}

// Whether a brace of any kind opens around the node (a block, a class or
// object body, a template substitution).
function jsInsideBraces(node, source) {
  for (let p = node.parent; p; p = p.parent) {
    if (p.type === "program") break;
    const at = p.startIndex;
    if (source[at] === "{" || (p.type === "template_substitution")) return true;
  }
  return false;
}

function listJs(root, emit, source) {
  const visit = (node) => {
    const t = node.type;
    if (t === "function_declaration" || t === "generator_function_declaration") {
      const name = node.childForFieldName("name");
      if (node.childForFieldName("body"))
        emit(lineOf(name || node), "function", name ? name.text : "default", jsScope(node), node);
    } else if (JS_FUNCTION_EXPR.has(t) && node.childForFieldName("body")) {
      const given = jsGivenName(node);
      const own = node.childForFieldName("name");
      // A function value of an object literal that is an argument opened on
      // the function's own line ("use(x, { filter: function (a) {") is a
      // callback as much as one passed alone.
      const opened = jsInArgumentObject(node) && node.parent.type === "pair" &&
        node.parent.parent.startPosition.row === node.startPosition.row;
      if (given) emit(lineOf(given[0]), opened ? "out:argument" : "function", given[1], jsScope(node), node);
      else if (node.parent && node.parent.type === "export_statement")
        emit(lineOf(own || node), "function", own ? own.text : "default", jsScope(node), node);
      else emit(lineOf(own || node), jsIsArgument(node) ? "out:callback" : "out:anonymous",
                own ? own.text : "(anonymous)", jsScope(node), node);
    } else if (t === "arrow_function") {
      const body = node.childForFieldName("body");
      if (body && body.type === "statement_block") {
        const given = jsGivenName(node);
        if (jsIsArgument(node)) emit(lineOf(node), "out:callback", "(arrow)", jsScope(node), node);
        else if (!given) emit(lineOf(node), "out:anonymous", "(arrow)", jsScope(node), node);
        else emit(lineOf(given[0]), jsInsideBraces(node, source) ? "out:arrow" : "arrow", given[1], jsScope(node), node);
      }
    } else if (t === "method_definition") {
      const name = node.childForFieldName("name");
      if (node.childForFieldName("body") && name)
        emit(lineOf(name), jsInArgumentObject(node) ? "out:argument" : jsInsideCall(node) ? "out:in-call" : "method",
             squeeze(name.text), jsScope(node), node);
    }
    for (const c of node.namedChildren) visit(c);
  };
  visit(root);
}

// ---------------------------------------------------------------------------
// Python and Bash

function listPy(root, emit) {
  const visit = (node) => {
    if (node.type === "function_definition") {
      const name = node.childForFieldName("name");
      const scope = [];
      for (let p = node.parent; p; p = p.parent)
        if (p.type === "class_definition" || p.type === "function_definition") {
          const n = p.childForFieldName("name");
          if (n) scope.unshift(n.text);
        }
      if (name) emit(lineOf(name), "function", name.text, scope.join("::"), node);
    }
    for (const c of node.namedChildren) visit(c);
  };
  visit(root);
}

function listSh(root, emit) {
  const visit = (node) => {
    if (node.type === "function_definition") {
      const name = node.childForFieldName("name");
      if (name) emit(lineOf(name), "function", name.text, "", node);
    }
    for (const c of node.namedChildren) visit(c);
  };
  visit(root);
}

// ---------------------------------------------------------------------------

function errorCount(node) {
  let n = 0;
  const walk = (x) => {
    if (x.type === "ERROR" || x.isMissing) n++;
    if (x.hasError) for (const c of x.children) walk(c);
  };
  walk(node);
  return n;
}

function* walkFiles(dir, rel = "") {
  let entries;
  try {
    entries = fs.readdirSync(path.join(dir, rel), { withFileTypes: true });
  } catch (e) {
    return;
  }
  entries.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
  for (const e of entries) {
    const r = rel ? rel + "/" + e.name : e.name;
    if (e.isDirectory()) {
      if (e.name !== ".git") yield* walkFiles(dir, r);
    } else if (e.isFile()) {
      yield r;
    }
  }
}

async function check() {
  const { Parser, Language } = require(path.join(MODULES, "web-tree-sitter", "tree-sitter.cjs"));
  await Parser.init();
  const parser = new Parser();
  let failed = 0;
  for (const [name, file] of Object.entries(GRAMMARS)) {
    try {
      const language = await Language.load(path.join(MODULES, file));
      parser.setLanguage(language);
      parser.parse("x").delete();
      process.stdout.write(name + " ABI " + language.abiVersion + "\n");
    } catch (e) {
      failed = 1;
      process.stdout.write(name + " does not load: " + e.message + "\n");
    }
  }
  return failed;
}

async function main() {
  const args = process.argv.slice(2);
  const dir = args.find((a) => !a.startsWith("--"));
  if (args.includes("--check")) return check();
  if (!dir) {
    process.stderr.write("usage: node list_functions.js DIR [--ext=c,h,...]\n");
    return 2;
  }
  const extArg = args.find((a) => a.startsWith("--ext="));
  const wanted = new Set((extArg ? extArg.slice(6) : DEFAULT_EXTS).split(",").filter(Boolean));
  const { Parser, Language } = require(path.join(MODULES, "web-tree-sitter", "tree-sitter.cjs"));
  await Parser.init();
  const parser = new Parser();
  const languages = {};
  const language = async (g) => {
    if (!languages[g]) languages[g] = await Language.load(path.join(MODULES, GRAMMARS[g]));
    return languages[g];
  };
  const out = [];
  const flush = () => {
    if (out.length) process.stdout.write(out.join(""));
    out.length = 0;
  };
  for (const rel of walkFiles(dir)) {
    const ext = path.extname(rel).slice(1);
    if (!wanted.has(ext) || !EXTS[ext]) continue;
    const [grammar, family] = EXTS[ext];
    let text;
    try {
      text = decode(fs.readFileSync(path.join(dir, rel)));
    } catch (e) {
      process.stderr.write(rel + ": " + e.message + "\n");
      continue;
    }
    const cLike = family === "c" || family === "h" || family === "cpp";
    let ended = new Set();
    if (cLike) [text, ended] = endMacroBlockLines(blankMacroLines(blankDecorations(text)));
    const conditional = cLike || family === "cs" ? conditionalLines(text, family === "cs") : null;
    // A header of a C++ project is read as C++ (the .h rule is C's all the
    // same); another one as C, or as C++ where that reads it better.
    const cppHeader = family === "h" && /\b(namespace\s+\w+|template\s*<|class\s+\w+\s*[:{]|public:|private:)|::/.test(text);
    const list = (source, emit) => {
      parser.setLanguage(languages[cppHeader ? "cpp" : grammar]);
      let tree = parser.parse(source);
      if (family === "h" && !cppHeader && tree.rootNode.hasError) {
        // A header of a C++ project: keep the grammar that reads it better.
        parser.setLanguage(languages.cpp);
        const other = parser.parse(source);
        if (errorCount(other.rootNode) < errorCount(tree.rootNode)) {
          tree.delete();
          tree = other;
        } else other.delete();
      }
      const root = tree.rootNode;
      if (cLike) listC(root, emit, family, source, ended);
      else if (family === "java") listJava(root, emit);
      else if (family === "cs") listCs(root, emit);
      else if (family === "js") listJs(root, emit, source);
      else if (family === "py") listPy(root, emit);
      else if (family === "sh") listSh(root, emit);
      tree.delete();
    };
    // No head is taken from a macro's body that runs on over lines ending in
    // a backslash.
    const macroBody = cLike ? preprocessorLines(text.split("\n")) : null;
    const put = (line, kind, name, scope) => {
      if (macroBody && macroBody.has(line - 1)) return;
      out.push(rel + "\t" + line + "\t" + kind + "\t" + name.replace(/[\t\n]/g, " ") + "\t" + scope + "\n");
    };
    await language(grammar);
    if (family === "h") await language("cpp");
    if (conditional && (conditional.untaken.size || conditional.directives.size)) {
      // What the compiler sees, then the functions of the branches not taken,
      // listed apart.
      list(takenText(text, conditional), put);
      if (conditional.untaken.size) {
        const more = [];
        list(text, (line, kind, name, scope) => {
          if (conditional.untaken.has(line)) more.push([line, "out:conditional", name, scope]);
        });
        for (const m of more) put(...m);
      }
    } else {
      list(text, put);
    }
    if (out.length > 1000) flush();
  }
  flush();
  return 0;
}

// exitCode, not exit(): the output to a pipe is written after main returns.
main().then((code) => { process.exitCode = code; }, (err) => {
  process.stderr.write(String(err && err.stack || err) + "\n");
  process.exitCode = 1;
});
