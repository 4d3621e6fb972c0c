// The comparison table: for every after-change module record (or file
// record, when files are counted whole) it decides which before-change record
// it is compared with, and writes one row per pairing into
// g_compare_pairs_tbl: after and before record (compared), the after record
// alone (new), and in a second phase the before records left over (deleted).
// The compare driver later fills each row's step counts.
//
// Candidates are the before records of the same file name (counting files)
// or of the same class and module name after the string-replacement rules
// (counting modules). Among several, the one in the nearest folder wins;
// overloads are told apart by their parameter lists, the stretches outside
// modules ("Out of module") pair in file order, and a before record paired
// earlier may be taken over by a later after record that fits it better.
//
// The candidates are found through an index of the before records built when
// the table build starts; outside a build (and when indexing is switched off)
// the candidate functions test every before record. Both ways give the same
// candidates in the same order.
#pragma once

#include <cstdint>

#include "engine/compare/name_rules.h"
#include "engine/count/code_conversion.h"
#include "platform/progress.h"
#include "results/result_store.h"

struct lang_def;
struct sys_settings;

// Room of the candidate list; further candidates are dropped.
constexpr int kMaxCandidates = 10000;

// The candidate list that every step of the table build fills and narrows in
// place, keeping its order.
extern module_rec* g_candidate_recs[kMaxCandidates];

// Shown when the table is full (unless an auto-execution run is silent).
constexpr const char* kMsgTableOver = "Unable to execute some modules as there are too many.";

// Builds the table from the records of both sides. progress (may be null)
// shows the record being analysed, is pumped once per after record, and the
// stop flag is polled after each pump. rules are the string-replacement rules
// in force (g_namerule_count of them). Returns 0 when done, also when the
// table filled up (the rows counted so far stand); 1 when stopped by the
// user (the rows written so far stay).
int make_compare_table(platform::Progress* progress, const namerule_list& rules, const DEdEvar& conv);

// Fill g_candidate_recs with the before records that may pair with after
// record after_index and return their number.
// By file name (the joined paths' file names, ignoring ASCII case).
int cmp_candidates_by_file(int after_index);
// By class and module name after the rules, in the after record's compare
// mode; an "Out of module" record takes cmp_candidates_by_file2's records of
// its class.
int cmp_candidates_by_module(int after_index, const namerule_list& rules);
// For an "Out of module" record: the before records of the same file name,
// where an "Out of module" record that follows a paired module replaces the
// one collected before it.
int cmp_candidates_by_file2(int after_index);

// Chooses the partner of after record after_index (after) among the first
// count entries of g_candidate_recs. Returns 0 when g_candidate_recs[0] is
// the partner, -1 when there is none, -2 for a negative count. Unless count
// is 0 or negative, *out_distance gets the distance to store in the
// partner's cmp_distance (folder distance + 1, at most 256). A partner that
// stood in another row has been released from it.
int cmp_pick_partner(int count, module_rec* after, int after_index, const DEdEvar& conv, int* out_distance);

// Phase two: 1 when unpaired before record before_index gets a deleted row,
// else 0. With [DELCMPMD] 1, only the records of a file that has a paired
// record do.
int cmp_keep_deleted(int before_index);

// The compare mode of a record's names: 1 (ignore ASCII case) when its
// language's or the settings' [STRIFLG] is 1, else exact.
int cmp_compare_mode(const module_rec* rec);

// 1 when the record's module_name begins with "Out of module".
bool cmp_is_out_of_module(const module_rec* rec);

// Switches the candidate index of the table build on (default) or off (every
// before record is tested for every after record); for measurements and
// tests. Returns the previous state.
bool cmp_index_enable(bool on);
