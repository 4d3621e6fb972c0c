// The tally of the static-analysis tool's findings per module: the tool
// writes its findings as a CSV file (one finding per line, with the file, the
// line and a finding code in columns that the settings CSVPATNO, CSVLINNO and
// CSVDATNO name, columns counted from 1, 0 for none). The tally reads that
// file and adds, to search_hits[0] of every record of the side whose lines
// hold a finding's line, one hit per keyword (the words of g_keyword) equal to
// the finding's code, or one hit per finding when no keyword is given. It is
// the search kind 5 of the result windows and of auto-execution runs, so the
// hits are shown and filtered like keyword hits. A finding that the file
// holds more than once counts once.
//
// CSV lines are read up to 1023 bytes (the rest of a longer line is
// skipped); file names up to 521 bytes and codes up to 127 bytes are kept.
// An expected header line (CSVHDSTR, empty when the file has none) is
// checked before anything is tallied. The loop pumps the message queue once
// per line and stops when g_stop_flag is set.
#pragma once

#include "platform/progress.h"
#include "results/result_store.h"

// Longest CSV line read, without its NUL.
constexpr int kCsvLineMax = 1023;
// Sizes of csv_split's outputs, NUL included.
constexpr int kCsvFileSize = 522;
constexpr int kCsvCodeSize = 128;

// csvtally_open over the after-change records and CSVAPATH, the progress
// bar's range set to the file's line count, then csvtally_read with side 0.
// Returns csvtally_open's result when it is not 0, else csvtally_read's.
int csvtally_after(platform::Progress& progress);
// The same over the before-change records, CSVBPATH and side 1.
int csvtally_before(platform::Progress& progress);

// Sets search_hits[0] of every record to 0, then checks the CSV file: when
// CSVHDSTR is not empty, the file's first line must equal it once every
// double quote is removed from both. *line_count gets the number of lines of
// the file, the first included (0 when it cannot be opened). Returns 0, -1
// when the header differs, -2 when the file cannot be opened.
int csvtally_open(module_rec* records, int count, const char* csv_path, int* line_count);

// Tallies every finding of the CSV file (after its header line when CSVHDSTR
// is set) into search_hits[0] of the records of the side (0 after change,
// 1 before change) whose file it names and whose line range holds its line.
// A finding that an earlier line gave already (the same file, line, code and
// text of the CSVDSCNO column) counts once: the static-analysis tool adds to
// its findings file, so a rerun into the same folder repeats every finding.
// Returns 0 at the end of the file, 1 when stopped (the hits tallied so far
// stay), -2 when the file cannot be opened.
int csvtally_read(int side, module_rec* records, int count, const char* csv_path,
                  platform::Progress& progress);

// Splits one CSV line (line end already cut) into the columns that CSVPATNO,
// CSVLINNO and CSVDATNO name. Fields are separated by commas; a field with an
// odd number of double quotes runs on over the following commas until its
// quotes pair up; empty fields count as columns. The file (file holds
// kCsvFileSize bytes) and the code (kCsvCodeSize bytes) are trimmed of bytes
// up to 0x20 and double quotes at both ends, then cut to fit; the line is
// read as a decimal integer after the same trimming. A line without any comma
// gives an empty file, line 0 and an empty code. Returns 0.
int csv_split(const char* line, char* file, int* line_no, char* code);
