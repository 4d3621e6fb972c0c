// Keyword search over counted modules: after a count or a compare, each
// record's byte range (the header range when MDCUTFLG is 1) is read from its
// file again, each keyword of g_keyword is converted to the file's encoding
// and its occurrences are counted into the record's search_hits, which the
// result lists show and the report filters use.
//
// The kind of search is the setting SCHMODE: 1 substrings of the whole text;
// 2 substrings once comments and uncounted regions are removed; 3 whole words
// of the whole text; 4 whole words once comments are removed (kind 5, the
// findings tally, lives in findings_tally.h). With ANDSCH 1 a record scores 1
// only when every keyword occurs in it, else the hits of all keywords are
// summed. A keyword is matched as the line analysis matches its texts: a
// blank of the keyword matches a blank or a tab, and once one has matched,
// further blanks of the text are allowed.
//
// The search pumps the message queue once per record and stops when
// g_stop_flag is set; a record whose range cannot be read keeps 0 hits.
// Keywords come from the program's own texts (CP932): UTF-8 files get them
// in UTF-8, EUC-JP and ISO-2022-JP files through the code-conversion
// component. UTF-16 records (big-endian ones swapped to machine order) are
// searched in 16-bit units with the keyword widened to UTF-16.
#pragma once

#include "config/lang_def.h"
#include "config/settings_block.h"
#include "engine/count/code_conversion.h"
#include "platform/progress.h"
#include "results/result_store.h"

// keysearch_files over the after-change records with side 0. Returns its
// result.
int keysearch_after(platform::Progress& progress, const DEdEvar& converter);
// keysearch_files over the before-change records with side 1.
int keysearch_before(platform::Progress& progress, const DEdEvar& converter);
// The same over every row of the comparison table: first the row's
// after-change record (side 0), then its before-change record (side 1). The
// progress bar runs over the rows. Returns 0, or 1 when stopped.
int keysearch_pairs(platform::Progress& progress, const DEdEvar& converter);

// Sets search_hits[s] of every record to 0 for each slot s in use
// (g_keyword_slot_count), then searches each word of g_keyword (taken into
// slot 0 in turn) in every record of the side, for every slot in use.
// Returns 0, or 1 when stopped (the hits found so far stay).
int keysearch_files(module_rec* records, int count, platform::Progress& progress, const DEdEvar& converter,
                    int side);

// Counts the occurrences of word (already in the text's encoding) in the
// first length bytes of text (at least five NUL bytes follow them) into
// *count, by the search kind of settings->schmode. Kinds 2 and 4 first clean
// the text in place: [NOCOUNT] regions, line-number areas ([NONUM]), inactive
// pre-processor branches ([PREPRO], for the side's macros) and comments are
// blanked. An empty word counts 0; a null definition skips the cleaning.
// Returns 0.
int keyword_count(int side, char* text, int length, const sys_settings* settings, const lang_def* def,
                  const char* word, int* count, int encoding);

// The twin of keyword_count over the first `units` 16-bit units of text
// (machine order, at least two zero units after them). word is the keyword in
// the internal encoding (CP932); it is widened to UTF-16 here. Kinds 2 and 4
// clean the text in place as keyword_count does (removed units become 0);
// the scan steps one unit, a match is stepped over whole. An empty word
// counts 0. Returns 0.
int utf_keyword_count(int side, char16_t* text, int units, const sys_settings* settings, const lang_def* def,
                      const char* word, int* count);
