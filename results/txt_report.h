// The TXT report writers: plain-text tables of fixed-width columns. A report
// holds, in order: the "Result comparison" line (auto-execution compare saves
// at module level), the search title lines (word searches), a head block
// (head line, title line, rule of dashes) at the top or, when counting by
// module at module level, before each file's rows, the rows, a rule, the
// "Total number of steps" line and, at the module levels with [MDCNTFLG] 1,
// the numbers of classes and modules.
//
// The first column holds a name padded with blanks to its width (a longer
// name pushes the rest of its line to the right); every further column is
// one blank and a field of fixed width. The rows, numbers, rates, marks and
// groups are those of the other report formats; module names are the stored
// ones. Each writer returns 0, or -2 when a write failed (it stops there).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "results/result_store.h"

// The longest stored module name among the marked records (0 when none).
int name_width_mod(const module_rec* records, int count);
// The same over the marked comparison rows, taking each row's after record,
// else its before record.
int name_width_pair(const pair_rec* rows, int count);
// The common folder of the full paths of all records of one side (marked or
// not) into prefix, and into width the longest full path's length less the
// prefix's length. The folder is cut only where a folder name ends. No
// records give an empty prefix and width 0. Returns 0.
int path_common_prefix(const module_rec* records, int count, std::string& prefix, int& width, int side);

// Count results: the marked records of the current side.
int out_txt_cnt_mod(std::FILE* file);
int out_txt_cnt_clsmod(std::FILE* file);
int out_txt_cnt_file(std::FILE* file);
int out_txt_cnt_cls(std::FILE* file);

// Compare results: the marked comparison rows. result_flag 1 (auto-execution
// saves) adds the "Result comparison" column when the static-analysis tool
// is usable.
int out_txt_cmp_mod(std::FILE* file, int result_flag);
int out_txt_cmp_clsmod(std::FILE* file, int result_flag);
int out_txt_cmp_file(std::FILE* file);
// The file level with each file's step counts split again into the rows
// outside every module and the others ([FCMPOUTM] on).
int out_txt_cmp_file_inout(std::FILE* file);
int out_txt_cmp_cls(std::FILE* file);
