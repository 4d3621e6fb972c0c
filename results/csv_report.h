// The CSV report writers, one per level for count and for compare results:
// module, class plus module, file and class. Cells are separated by ",",
// each line ends with "\n" (CR LF in the file); names pass through
// csv_quote, paths are quoted as they are, a missing cell (the absent side of
// a comparison row) is one blank. Every writer writes a header, its lines, a
// "Total number of steps" line and, at the module and class-plus-module
// levels with [MDCNTFLG] 1, the numbers of classes and modules.
//
// Count writers read the marked records of the current side, compare
// writers the marked comparison rows. The file and class writers consume the
// marks of the rows they write. Each writer returns 0, or -2 when a write
// failed (it stops there).
#pragma once

#include <cstdio>

class DEdEvar;

int out_csv_cnt_mod(std::FILE* file, DEdEvar* conv);
int out_csv_cnt_clsmod(std::FILE* file, DEdEvar* conv);
int out_csv_cnt_file(std::FILE* file);
int out_csv_cnt_cls(std::FILE* file);

// auto_flag 1 (auto-execution saves) adds the "Result comparison" column
// when the static-analysis tool is usable.
int out_csv_cmp_mod(std::FILE* file, DEdEvar* conv, int auto_flag);
int out_csv_cmp_clsmod(std::FILE* file, DEdEvar* conv, int auto_flag);
int out_csv_cmp_file(std::FILE* file);
// The file level with each file's step counts split into the rows outside
// every module and the others ([FCMPOUTM] on).
int out_csv_cmp_file_inout(std::FILE* file);
int out_csv_cmp_cls(std::FILE* file);
