// Texts for the measuring programs: a large real-looking C source made from a
// fixed seed (functions with header comments, strings, conditional code,
// loops), and reading a whole file.
#pragma once

#include <cstdio>
#include <random>
#include <string>

namespace bench {

// Appends whole functions until the text reaches target bytes, so it can run past target by up to
// one function. A target of 0 gives only the two include lines. The fixed seed makes every call
// return the same text.
inline std::string generate_c(std::size_t target) {
  std::mt19937 rng(12345);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const char* conds[] = {"DEBUG", "USE_FAST_PATH", "NOT_DEFINED", "PLATFORM_LINUX"};
  std::string s = "#include <stdio.h>\n#include \"local.h\"\n\n";
  char line[512];
  for (int f = 0; s.size() < target; ++f) {
    std::snprintf(line, sizeof line,
                  "/*\n * func_%d: computes the value for entry %d of the table.\n"
                  " * Returns the sum of its parts.\n */\n",
                  f, f * 7);
    s += line;
    std::snprintf(line, sizeof line, "static int func_%d(int a, const char *name, struct item *it)\n{\n", f);
    s += line;
    // Each function gets 6 to 19 body pieces, since pick(14) returns 0 to 13.
    int body = 6 + pick(14);
    for (int k = 0; k < body; ++k) {
      switch (pick(9)) {
        case 0:
          std::snprintf(line, sizeof line, "    int v%d = a * %d + it->count[%d]; // scale\n", k, pick(100), pick(8));
          break;
        case 1:
          // The doubled escapes make the output a C line, printf("entry %d of \"%s\": 3\n", a,
          // name); for k = 3, with escaped quotes inside a string literal.
          std::snprintf(line, sizeof line, "    printf(\"entry %%d of \\\"%%s\\\": %d\\n\", a, name);\n", k);
          break;
        case 2:
          std::snprintf(line, sizeof line, "    if (a > %d && name[0] != '\\0') {\n        a -= %d;   \n    }\n",
                        pick(50), pick(9));
          break;
        case 3:
          // The two macro names are picked separately, so the #ifdef test and the logged name
          // often differ.
          std::snprintf(line, sizeof line, "#ifdef %s\n    log_value(\"%s\", a);\n#else\n    (void)name;\n#endif\n",
                        conds[pick(4)], conds[pick(4)]);
          break;
        case 4:
          std::snprintf(line, sizeof line,
                        "    for (int i = 0; i < a; ++i) {\n        it->total += i; /* accumulate */\n    }\n");
          break;
        case 5:
          std::snprintf(line, sizeof line, "\n    /* step %d: nothing special here */\n", k);
          break;
        case 6:
          std::snprintf(line, sizeof line, "#if VERSION >= %d && defined(HAVE_CONFIG_H)\n    a = a << 1;\n#endif\n",
                        pick(8));
          break;
        case 7:
          // Index 3 gives the character literal '"', a quote that a string scan must not take as
          // the start of a string.
          std::snprintf(line, sizeof line, "    char c%d = '%c';\n", k, "xyz\"{"[pick(5)]);
          break;
        default:
          std::snprintf(line, sizeof line, "    a = compute(a, %d, sizeof(struct item));\n", pick(1000));
          break;
      }
      s += line;
    }
    // The size check runs only after this closing text, so no function is cut short.
    s += "    return a;\n}\n\n";
  }
  return s;
}

inline std::string read_whole(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  // An unopenable file and an empty file both give an empty string.
  if (!f) return {};
  std::string s;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

}  // namespace bench
