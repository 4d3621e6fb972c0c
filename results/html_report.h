// The HTML report writers: one HTML 4.01 Transitional page (charset
// Shift_JIS) per report, holding a fixed page head, one table with a header
// row, one row per marked record or comparison row (module and
// class-plus-module levels) or per group of them (file and class levels), a
// "Total number of steps" row, at the module levels with [MDCNTFLG] 1 a table
// of the numbers of classes and modules, and a fixed page tail.
//
// Paths, names and search titles are written as they are held, without HTML
// escaping. The rows, numbers, rates, marks and groups are those of the CSV
// writers. Each writer returns 0, or -2 when a write failed: it stops there
// and leaves the page without its tail.
#pragma once

#include <cstdio>

class DEdEvar;

// Count results: the marked records of the current side.
int out_html_cnt_mod(std::FILE* file, DEdEvar* conv);
int out_html_cnt_clsmod(std::FILE* file, DEdEvar* conv);
int out_html_cnt_file(std::FILE* file);
int out_html_cnt_cls(std::FILE* file);

// Compare results: the marked comparison rows. result_flag 1 (auto-execution
// saves) adds the "Result comparison" column when the static-analysis tool
// is usable.
int out_html_cmp_mod(std::FILE* file, DEdEvar* conv, int result_flag);
int out_html_cmp_clsmod(std::FILE* file, DEdEvar* conv, int result_flag);
int out_html_cmp_file(std::FILE* file);
// The file level with each file's step counts split again into the rows
// outside every module and the others ([FCMPOUTM] on).
int out_html_cmp_file_inout(std::FILE* file);
int out_html_cmp_cls(std::FILE* file);
