// Module heads read again from their files: the parameter check that tells
// overloaded modules apart when the comparison table has several candidates
// of one name, and the head-text names that the result lists and reports
// show for names repeated in one file or cut at 255 bytes.
//
// A head is the byte range from a record's range_start, range_length bytes
// long (for a module, from its head to its body). Cleaning a head removes its
// comments and trailing blanks and joins its lines without a separator; a
// UTF-16 head is cleaned in units, and when either head of a comparison is
// UTF-16 the other is widened from its internal-encoding text and the
// parameter parts are compared in units.
#pragma once

#include "engine/count/code_conversion.h"
#include "results/result_store.h"

struct lang_def;
struct sys_settings;

// Reads length bytes from offset start of the file at path (a full path) into
// buffer, in one read. Returns 0, -2 when the file does not open, -3 when
// fewer bytes could be read.
int read_file_range(const char* path, char* buffer, long long start, int length);

// Sets every CR and LF byte of the first length bytes to NUL. Returns 0.
int split_lines(char* text, int length);
// The same over UTF-16 units: every CR and LF unit of the first length units
// becomes 0. Returns 0.
int utf_split_lines(char16_t* text, int length);

// Writes text without its leading and trailing bytes below 0x21 into out,
// each inner run of such bytes as one space, at most size - 1 bytes and a
// NUL (empty when nothing is left); the text is CP932, and the cut never
// splits a double-byte character. Returns 0.
int collapse_blanks(const char* text, char* out, int size);

// The parameter part of a head: of the bytes after the first '(' among the
// first length bytes, those above 0x20 (bytes from 0x80 included), into out
// (room for length + 1 bytes), NUL-terminated; *out_length its length. Empty
// without a '(' or without bytes after it. Returns 0.
int extract_param_list(const char* text, int length, char* out, int* out_length);

// Compares the parameter parts of two heads. Returns 0 when they are equal
// (two empty parts are), non-zero when not; -2 or -3 when no memory could be
// had for the first or the second part.
int paradt_chk(const char* head_a, const char* head_b, int length_a, int length_b);

// The twin of extract_param_list over UTF-16 units: the units above 0x20
// after the first '(' unit, into out (room for length + 1 units),
// zero-terminated; *out_length their number. Returns 0.
int utf_extract_param_list(const char16_t* text, int length, char16_t* out, int* out_length);

// The twin of paradt_chk over UTF-16 units: 0 when the parameter parts have
// equal unit counts and equal units, non-zero when not; -2 or -3 when no
// memory could be had for the first or the second part.
int utf_paradt_chk(const char16_t* head_a, const char16_t* head_b, int length_a, int length_b);

// Reads the after record's head (from the after side) and each candidate's
// (from the before side), cleaned by the after record's language def, and
// keeps the candidates whose parameter part equals the after head's, moved to
// the front of list in order. *out_index gets the position in the list as
// handed of the last one kept (-1 when none). When exactly one is kept, the
// after head text (in the internal encoding, blanks collapsed, at most 255
// bytes) becomes the module_name of the after record and of that candidate.
// Returns the number kept (0 also when the after head cannot be read).
int cmp_param_check(module_rec* after, module_rec** list, int count, int* out_index,
                    const sys_settings* settings, const lang_def* def, const DEdEvar& conv);

// Replaces the record's module_name by its cleaned head text read from the
// file of the side (0 after, 1 before), at most size - 1 bytes (size at most
// 256). A head that cannot be read leaves the name as it is. Returns 0.
int modpara_get(module_rec* rec, int side, const sys_settings* settings, const lang_def* def,
                const DEdEvar& conv, int size);

// Writes the record's name for reports into out (size bytes): the
// module_name when it is shorter than 254 bytes, else (the name was cut) its
// cleaned head text read from the file of the side; the module_name as well
// when the head cannot be read. Returns 0.
int modpara_get2(const module_rec* rec, int side, const sys_settings* settings, const lang_def* def,
                 const DEdEvar& conv, int size, char* out);
