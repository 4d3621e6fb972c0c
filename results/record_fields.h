// What the result lists and the reports read from one record beyond its
// counters: its full path, the name of its language, its class name by the
// two rules in use (enclosing class first for lists and class-plus-module
// reports, module name first for class grouping), the name that reports
// print for it, and which record and side stand for a comparison row.
//
// Module names that module cutting cut at 255 bytes, and repeated names in
// one file, are replaced by the module's head text read again from its file.
// Reading heads belongs to the comparison table's engine, which sits above
// this library; it installs its reader here (set_head_text_names). Without
// one, names stay as stored.
#pragma once

#include <cstddef>
#include <cstdint>

#include "results/class_name.h"
#include "results/result_store.h"

class DEdEvar;  // the code-conversion component, passed on to the head reader

// Room for a module name as the reports print it (a re-read head text).
constexpr int kReportNameSize = 1024;
// The name module cutting gives the code of a file outside every module
// (later stretches carry a running number after it).
constexpr const char* kOutOfModule = "Out of module";
// The name and path outputs of the totals when more than one row counts.
constexpr const char* kMultipleSelection = "Multiple selection";

// Reads module heads again from their files. The comparison table's engine
// supplies the real reader; tests install fakes.
class HeadTextNames {
 public:
  virtual ~HeadTextNames() = default;
  // modpara_get: replaces rec.module_name by the module's normalised head
  // text (at most 255 bytes) read from the file of the given side; leaves the
  // name as it is when the head cannot be read.
  virtual void rename_from_head(module_rec& rec, int side, DEdEvar* conv) = 0;
  // modpara_get2: the name a report prints into out (size bytes): the stored
  // name when it is shorter than 254 bytes, else the head text; the stored
  // name when the head cannot be read.
  virtual void report_name(const module_rec& rec, int side, DEdEvar* conv, char* out,
                           std::size_t size) = 0;
};

// Installs the reader (nullptr restores the default, which keeps every name
// as stored) and returns the previous one.
HeadTextNames* set_head_text_names(HeadTextNames* names);
HeadTextNames& head_text_names();

// 1 when the name begins with "Out of module", else 0.
int is_out_of_module_name(const char* name);

// The record's full path: path_join of the side with its path text, with
// absolute as path_join takes it (0 joins to the side's root). out holds
// kPathSize bytes; empty when the result would not fit.
void record_full_path(const module_rec& rec, int side, char* out, int absolute = 0);
// The name of the record's language definition ([EXTNAME]); empty for an
// index outside the definition table.
const char* record_kind_name(const module_rec& rec);
// class_name_get on text with the [CLSJDG] items of the record's language;
// out holds kClassNameSize bytes. Returns the kind, or -1.
int record_class_name_of(const module_rec& rec, const char* text, char* out);
// The class that lists and class-plus-module reports show: from the
// enclosing class's text when the record has one, falling back to the module
// name when that gives no name; from the module name otherwise.
void record_class_name(const module_rec& rec, char* out);
// The class key of class grouping: empty for "Out of module" records and
// empty names; else the class of the module name, or, when that is empty,
// the class of the enclosing class's text when the record has one.
void record_class_key(const module_rec& rec, char* out);

// The record that stands for a comparison row (its after record, else its
// before record; null for neither) and that record's side (0 or 1).
const module_rec* pair_record(const pair_rec& row);
int pair_record_side(const pair_rec& row);
