// The settings block: every user setting of the system in one static record
// for the program's lifetime, with the registry of language definition files
// and the project-file type table. The block is copied byte for byte into the
// static-analysis data file, so its layout is fixed (65,452 bytes) and checked
// field by field below. Integers are 32-bit signed, texts NUL-terminated.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/system.h"

// One registered language definition file.
struct edt_file_rec {
  // As written in the settings file: relative to the program folder when the
  // file lies inside it, else absolute. At most 520 bytes are read into it.
  char path[524];
  platform::file_time time;  // last-write time when it was registered or reloaded
};
static_assert(sizeof(edt_file_rec) == 532);

// One kind of project file that file registration reads as a file list.
struct project_type_rec {
  char ext[32];            // extension without the dot
  std::uint16_t mode;      // 0: lists further project files; 1: lists source files
  std::uint16_t nkeys;     // keys in use, up to 8
  char key[8][32];         // texts that introduce a listed name
  char sep[8][32];         // per key: text after which the name begins ("" = directly)
};
static_assert(sizeof(project_type_rec) == 548);

constexpr int kMaxEdtFiles = 100;
constexpr int kMaxProjectTypes = 10;
constexpr std::size_t kPathSize = 522;  // 521 characters and the NUL

struct sys_settings {
  std::int32_t delimit;   // line separation code: 0 CR+LF, 1 CR, 2 LF, 3 AUTO
  std::int32_t lcntknd;   // count number of steps by module
  std::int32_t noneflg;   // ignore lines of only blanks or control codes
  std::int32_t multflg;   // count multi-statement as line separation
  std::int32_t dlnonflg;  // ignore the line separation at the multi-statement count
  std::int32_t subfflg;   // don't target sub folders in file search
  std::int32_t foldclr;   // clear the file list when a folder is selected
  std::int32_t delcflg;   // count deleted steps as changed steps
  std::int32_t usecflg;   // not-changed steps of a changed module are re-used steps
  std::int32_t cmtmlflg;  // nested block comments
  std::int32_t eofflg;    // count the last line without a line end
  std::int32_t webflg;    // module names that are links open in their program (-1 unset)
  std::int32_t mdcntflg;  // show the numbers of classes and modules
  std::int32_t cmpnoflg;  // ignore blanks and control codes when comparing
  std::int32_t fldsvflg;  // record the selected folders
  std::int32_t menuicon;  // the main menu shows its images
  std::int32_t mdcutmax;  // module records per side of a run (0: 10000)
  std::int32_t nextlchk;  // lines judged the same: 0..9 = 1..10, 10..12 = AUTO 1..3
  std::int32_t mdcutflg;  // the comment before a module head belongs to the module
  std::int32_t mdcmpflg;  // same module name in separate files doesn't compare
  std::int32_t pathcnt;   // maximum number of different folders
  std::int32_t schmode;   // keyword search kind 0..5
  std::int32_t preproct;  // count code inside pre-processor conditions
  std::int32_t viewcls;   // show the class name in result lists
  std::int32_t cmtcount;  // all comments count as steps
  std::int32_t cgstrflg;  // string replacement rules are used
  std::int32_t csvpatno;  // static-analysis CSV: path column
  std::int32_t csvlinno;  // line column
  std::int32_t csvdatno;  // code column
  std::int32_t csvdscno;  // description column
  std::int32_t bdelcflg;  // count changed steps as deleted steps
  std::int32_t extfile_count;  // registered definition files = loaded definitions (0..100)
  edt_file_rec edt_registry[kMaxEdtFiles];
  char editor[kPathSize];
  char extedit[kPathSize];
  char editopt[128];
  char dbgpath[kPathSize];
  char aftfldnm[kPathSize];
  char bfrfldnm[kPathSize];
  char pad1[2];
  std::int32_t project_type_count;
  project_type_rec project_types[kMaxProjectTypes];
  char autoexec[kPathSize];
  char cgstrpth[kPathSize];
  char csvhdstr[512];
  char csvapath[kPathSize];
  char csvbpath[kPathSize];
  std::int32_t outmode;   // compare reports carry total and actual steps
  std::int32_t fcmpmode;  // two or more files of the same name are compared
  std::int32_t logmode;   // log file on when not 0
  std::int32_t striflg;   // ignore case when comparing
  std::int32_t delcmpmd;  // deleted files are not compared
  char extpath[kPathSize];
  char pad2[2];
  std::int32_t fcmpoutm;   // tally compares separately inside and outside modules
  std::int32_t fcmptime;   // file-level compare reports carry file times
  std::int32_t allcount;   // total steps do not count blank lines
  std::int32_t outcmtmd;   // count reports carry total, actual and comment rate
  std::int32_t andsch;     // "And" search of the result windows
  std::int32_t zerofile;   // count files of size zero
  std::int32_t filechk;    // show the files that were not registered
  std::int32_t moutusec;   // not-changed steps outside modules are re-used steps
  std::int32_t mkpavldir;  // static-analysis batch makes a dated result folder
  std::int32_t autofldsv;  // auto-execution files store registered folders
  std::int32_t autostop;   // show a message after loading an auto-execution file
  std::int32_t cmtspccnt;  // count lists show comment and empty steps
  std::int32_t cmtspcout;  // count reports carry comment and empty steps
  std::int32_t stpsvmode;  // output type last chosen for count results (0..9)
  std::int32_t cmpsvmode;  // output type last chosen for compare results (0..8)
  std::int32_t cmtpermode; // comment rate from steps instead of bytes
  std::int32_t csvext1no;  // static-analysis CSV: expanded column 1
  std::int32_t csvext2no;  // expanded column 2
  char reserved[32];
  char outpath[kPathSize];
  char csvext1nam[64];
  char csvext2nam[64];
  char pad3[2];
};

static_assert(sizeof(sys_settings) == 65452);
static_assert(offsetof(sys_settings, delimit) == 0);
static_assert(offsetof(sys_settings, bdelcflg) == 120);
static_assert(offsetof(sys_settings, extfile_count) == 124);
static_assert(offsetof(sys_settings, edt_registry) == 128);
static_assert(offsetof(sys_settings, editor) == 53328);
static_assert(offsetof(sys_settings, extedit) == 53850);
static_assert(offsetof(sys_settings, editopt) == 54372);
static_assert(offsetof(sys_settings, dbgpath) == 54500);
static_assert(offsetof(sys_settings, aftfldnm) == 55022);
static_assert(offsetof(sys_settings, bfrfldnm) == 55544);
static_assert(offsetof(sys_settings, project_type_count) == 56068);
static_assert(offsetof(sys_settings, project_types) == 56072);
static_assert(offsetof(sys_settings, autoexec) == 61552);
static_assert(offsetof(sys_settings, cgstrpth) == 62074);
static_assert(offsetof(sys_settings, csvhdstr) == 62596);
static_assert(offsetof(sys_settings, csvapath) == 63108);
static_assert(offsetof(sys_settings, csvbpath) == 63630);
static_assert(offsetof(sys_settings, outmode) == 64152);
static_assert(offsetof(sys_settings, delcmpmd) == 64168);
static_assert(offsetof(sys_settings, extpath) == 64172);
static_assert(offsetof(sys_settings, fcmpoutm) == 64696);
static_assert(offsetof(sys_settings, csvext2no) == 64764);
static_assert(offsetof(sys_settings, reserved) == 64768);
static_assert(offsetof(sys_settings, outpath) == 64800);
static_assert(offsetof(sys_settings, csvext1nam) == 65322);
static_assert(offsetof(sys_settings, csvext2nam) == 65386);

// The program's settings, static storage (zero at start).
extern sys_settings g_sys_settings;

// 1 while the current settings file is the default one.
extern std::int16_t g_default_sysfile;
