// The results of one count or compare run: the module records of the
// after-change and before-change sides and the rows of the comparison table,
// held in three global arrays that a run allocates at its start
// (result_alloc) and releases at its end (result_free). Module cutting,
// counting and the comparison table write them; the result lists, marks,
// totals, reports and the static-analysis hand-off read them while they
// exist. Also here: the side that the count views show, the number of rows
// last marked, and the current records that the property windows and the
// hand-off read.
//
// The arrays are reserved for their full capacity ([MDCUTMAX] records per
// side, or 10000) but cost memory only for the records a run writes: the
// memory is zero-filled on first touch, and the clears hand written pages
// back rather than writing zeros over the whole capacity. Every record reads
// as zero until it is written.
#pragma once

#include <cstddef>
#include <cstdint>

// The count result of one module, one stretch of a file outside every module
// ("Out of module", "Out of module1", ...) or one whole file. Comment steps
// are total_steps - actual_steps - empty_steps.
struct module_rec {
  const char* path;         // the file list row's text (not owned)
  const char* class_entry;  // module_name of the enclosing class record, or null
  char module_name[256];    // Shift_JIS, at most 255 bytes
  std::int16_t reserved;    // never written; carried into the hand-off data file
  std::uint16_t cmp_distance;  // 0 while unpaired, else folder distance + 1
  std::int32_t lang_index;     // index into g_lang_defs
  std::uint32_t range_start;   // byte offset of the first byte (the module head)
  std::uint32_t range_end;     // byte offset of the last byte, inclusive
  std::uint32_t range_length;  // module: its head's length; else the range's length
  std::uint32_t start_line;    // 1-based line of range_start
  std::uint8_t paired;         // 1 while one side of a comparison row
  std::uint8_t marked;         // 1 = selected for output
  std::uint8_t is_utf16;
  std::uint8_t text_encoding;  // the encoding code; for UTF-16 the byte order
  std::int32_t total_steps;
  std::int32_t actual_steps;
  std::int32_t counted_bytes;  // divisor of the byte comment rate
  std::int32_t code_bytes;     // bytes left after every removal pass
  std::int32_t comment_bytes;  // dividend of the byte comment rate
  std::int32_t empty_steps;
  std::int32_t uncounted_lines;
  std::int32_t removed_bytes;
  std::int32_t pp_lines;
  std::uint32_t alt_range_start;  // the range with the comment before the head
  std::uint32_t alt_range_end;
  std::uint32_t alt_start_line;
  std::uint32_t table_row;        // the record's row in g_compare_pairs_tbl
  std::int32_t search_hits[2];    // per search column; slot 1 only with two columns
};

// One row of the comparison table. A row has at least one record.
struct pair_rec {
  module_rec* after_rec;   // null for a deleted module
  module_rec* before_rec;  // null for a new module
  std::uint8_t pair_marked;
  std::int32_t new_steps;
  std::int32_t original_steps;
  std::int32_t changed_steps;
  std::int32_t reused_steps;
  std::int32_t deleted_steps;
};

// The state of a comparison row as totals and class and module numbers see it.
enum pair_state : int {
  pair_state_new = 1,
  pair_state_modified = 2,
  pair_state_deleted = 3,
  pair_state_reused = 4,
};

// New without a before record, Deleted without an after record; with both,
// Re-used when no step is original or changed and re-used steps are not
// negative, else Modified.
pair_state pair_state_of(const pair_rec& row);

// Records per side when [MDCUTMAX] is below 1 or cannot be had.
constexpr std::int32_t kFallbackRecords = 10000;

// The texts that a run shows for result_alloc's codes 2 and 3.
constexpr const char* kMsgMemoryFallback = "The memory was secured by 10000 modules.";
constexpr const char* kMsgMemoryFailed = "It failed in the memory securing.";

extern module_rec* g_after_records;
extern module_rec* g_before_records;
extern pair_rec* g_compare_pairs_tbl;
extern std::int32_t g_after_count;
extern std::int32_t g_before_count;
extern std::int32_t g_pair_count;
extern std::int32_t g_record_capacity;  // records per side
extern std::int32_t g_pair_capacity;    // 2 x g_record_capacity

// 0 after change, 1 before change: the side module cutting cut last (1 after
// a compare); the count views use its records.
extern std::int32_t g_current_side;
// Rows that the last mark setter marked.
extern std::int32_t g_marked_rows;
// The current records: what the property windows show and the static-analysis
// data file carries.
extern module_rec* g_cur_after_rec;
extern module_rec* g_cur_before_rec;
extern pair_rec* g_cur_pair_rec;

// Allocates the three arrays for a run from [MDCUTMAX] (arrays of an earlier
// run still held are released first). Returns 0 with [MDCUTMAX] records per
// side; 1 when [MDCUTMAX] is below 1 and 10000 were taken; 2 when [MDCUTMAX]
// could not be had and 10000 were taken; 3 when not even 10000 could be had
// (nothing is held, capacities 0).
std::int32_t result_alloc();
// Releases the arrays; counts and capacities become 0 and the current records
// null, so nothing can reach a released record.
void result_free();

// Set the record count of the side (or the row count) to 0 and make every
// record up to the capacity read as zero; with no array allocated they only
// reset the count. Each returns 0.
std::int32_t after_list_clear();
std::int32_t before_list_clear();
std::int32_t compare_table_clear();

// Where the arrays' memory comes from. The default takes lazily zero-filled
// blocks from the platform; tests install one that fails on demand.
class ResultMemory {
 public:
  virtual ~ResultMemory() = default;
  // A zero-filled block, or nullptr when it cannot be had.
  virtual void* allocate(std::size_t bytes) = 0;
  // Makes the block read as zero again.
  virtual void clear(void* block, std::size_t bytes) = 0;
  virtual void release(void* block, std::size_t bytes) = 0;
};

// Installs the memory source (nullptr restores the default) and returns the
// previous one. Change it only while no arrays are held.
ResultMemory* set_result_memory(ResultMemory* memory);
// The default source, for a test source to delegate to.
ResultMemory& platform_result_memory();
