// The settings accessors: fixed groups of fields of the settings block moved
// to and from the windows, with text trimming, and the line-end rewrite of
// the loaded definitions after the line separation setting changed.
#include "config/settings_access.h"

#include <cstring>
#include <string>

#include "config/fixed_text.h"
#include "config/lang_def.h"
#include "config/text_utils.h"

namespace {

// Every accessor below works on this one global block; nothing is copied elsewhere or saved here.
sys_settings& S() { return g_sys_settings; }

// Field to window: the stored text without blanks around it. The field
// always fits its own size, so the trimmed text fits the out buffer too.
template <std::size_t N>
void text_out(const char (&field)[N], char (&out)[N]) {
  // Trimming with 0x20 drops spaces, tabs and other control bytes at both ends; a text of only
  // such bytes comes out empty.
  trim_copy(field, out, 0x20);
}

// Window to field: trimmed, then cut to the field's size.
template <std::size_t N>
void text_in(char (&field)[N], const char* text) {
  if (text == nullptr) text = "";
  // Trimming never lengthens, so the text's length plus one is enough room; the trimmed copy is
  // then cut to the field's size N.
  std::string trimmed(std::strlen(text) + 1, '\0');
  trim_copy(text, trimmed.data(), 0x20);
  copy_cut(field, trimmed.c_str());
}

void rewrite_line_end(char* text, int code) {
  // Only texts that start with CR or LF count as line ends and are rewritten; the rest keep their
  // bytes. delimit_write writes three bytes, so each such text needs room for three.
  if (text[0] == '\r' || text[0] == '\n') delimit_write(code, text);
}

}  // namespace

// The argument order differs from the block: DLNONFLG follows CMTMLFLG here but MULTFLG in
// sys_settings, so pass by position, not by block order.
int sysprm_get(int* delimit, int* lcntknd, int* noneflg, int* multflg, int* subfflg, int* foldclr,
               int* delcflg, int* usecflg, int* cmtmlflg, int* dlnonflg, int* eofflg, int* cmpnoflg,
               int* fldsvflg, int* mdcutmax, int* mdcutflg, int* moutusec) {
  // This changes the block itself, not only the copy handed out, so code reading DLNONFLG later
  // sees 0 too.
  if (S().multflg == 0) S().dlnonflg = 0;
  *delimit = S().delimit;
  *lcntknd = S().lcntknd;
  *noneflg = S().noneflg;
  *multflg = S().multflg;
  *subfflg = S().subfflg;
  *foldclr = S().foldclr;
  *delcflg = S().delcflg;
  *usecflg = S().usecflg;
  *cmtmlflg = S().cmtmlflg;
  *dlnonflg = S().dlnonflg;
  *eofflg = S().eofflg;
  *cmpnoflg = S().cmpnoflg;
  *fldsvflg = S().fldsvflg;
  *mdcutmax = S().mdcutmax;
  *mdcutflg = S().mdcutflg;
  *moutusec = S().moutusec;
  return 0;
}

int sysprm_set(int delimit, int lcntknd, int noneflg, int multflg, int subfflg, int foldclr,
               int delcflg, int usecflg, int cmtmlflg, int dlnonflg, int eofflg, int cmpnoflg,
               int fldsvflg, int mdcutmax, int mdcutflg, int moutusec) {
  S().delimit = delimit;
  S().lcntknd = lcntknd;
  S().noneflg = noneflg;
  S().multflg = multflg;
  S().subfflg = subfflg;
  S().foldclr = foldclr;
  S().delcflg = delcflg;
  S().usecflg = usecflg;
  S().cmtmlflg = cmtmlflg;
  // With MULTFLG 0 the given DLNONFLG is dropped: (multflg 0, dlnonflg 1) stores 0.
  S().dlnonflg = multflg != 0 ? dlnonflg : 0;
  S().eofflg = eofflg;
  S().cmpnoflg = cmpnoflg;
  S().fldsvflg = fldsvflg;
  S().mdcutmax = mdcutmax;
  S().mdcutflg = mdcutflg;
  S().moutusec = moutusec;
  return 0;
}

// Copies the compare group as stored, with no adjustment, unlike sysprm_get.
int cmpprm_get(int* nextlchk, int* mdcmpflg, int* pathcnt, int* preproct, int* viewcls,
               int* cmtcount, int* cgstrflg, int* bdelcflg, int* outmode, int* fcmpmode,
               int* striflg, int* delcmpmd, int* fcmpoutm, int* fcmptime, int* allcount,
               int* outcmtmd, int* zerofile, int* filechk) {
  *nextlchk = S().nextlchk;
  *mdcmpflg = S().mdcmpflg;
  *pathcnt = S().pathcnt;
  *preproct = S().preproct;
  *viewcls = S().viewcls;
  *cmtcount = S().cmtcount;
  *cgstrflg = S().cgstrflg;
  *bdelcflg = S().bdelcflg;
  *outmode = S().outmode;
  *fcmpmode = S().fcmpmode;
  *striflg = S().striflg;
  *delcmpmd = S().delcmpmd;
  *fcmpoutm = S().fcmpoutm;
  *fcmptime = S().fcmptime;
  *allcount = S().allcount;
  *outcmtmd = S().outcmtmd;
  *zerofile = S().zerofile;
  *filechk = S().filechk;
  return 0;
}

int cmpprm_set(int nextlchk, int mdcmpflg, int pathcnt, int preproct, int viewcls, int cmtcount,
               int cgstrflg, int bdelcflg, int outmode, int fcmpmode, int striflg, int delcmpmd,
               int fcmpoutm, int fcmptime, int allcount, int outcmtmd, int zerofile, int filechk) {
  S().nextlchk = nextlchk;
  S().mdcmpflg = mdcmpflg;
  S().pathcnt = pathcnt;
  S().preproct = preproct;
  S().viewcls = viewcls;
  S().cmtcount = cmtcount;
  S().cgstrflg = cgstrflg;
  S().bdelcflg = bdelcflg;
  S().outmode = outmode;
  S().fcmpmode = fcmpmode;
  // STRIFLG takes effect at once: str_compare_striflg reads the block on every call and ignores
  // case only when it is 1.
  S().striflg = striflg;
  S().delcmpmd = delcmpmd;
  S().fcmpoutm = fcmpoutm;
  S().fcmptime = fcmptime;
  S().allcount = allcount;
  S().outcmtmd = outcmtmd;
  S().zerofile = zerofile;
  S().filechk = filechk;
  return 0;
}

int outprm_get(int* autofldsv, int* autostop, int* cmtspccnt, int* cmtspcout, int* cmtpermode) {
  *autofldsv = S().autofldsv;
  *autostop = S().autostop;
  *cmtspccnt = S().cmtspccnt;
  *cmtspcout = S().cmtspcout;
  *cmtpermode = S().cmtpermode;
  return 0;
}

// CMTSPCCNT set here is what cmtspccnt_get returns afterwards.
int outprm_set(int autofldsv, int autostop, int cmtspccnt, int cmtspcout, int cmtpermode) {
  S().autofldsv = autofldsv;
  S().autostop = autostop;
  S().cmtspccnt = cmtspccnt;
  S().cmtspcout = cmtspcout;
  S().cmtpermode = cmtpermode;
  return 0;
}

int editor_prm_get(char (&editor)[kPathSize], char (&editopt)[128], char (&extedit)[kPathSize]) {
  text_out(S().editor, editor);
  text_out(S().editopt, editopt);
  text_out(S().extedit, extedit);
  return 0;
}

int editor_prm_set(const char* editor, const char* editopt, const char* extedit) {
  // A null text stores an empty field; the three texts are independent, so each is trimmed and cut
  // on its own.
  text_in(S().editor, editor);
  text_in(S().editopt, editopt);
  text_in(S().extedit, extedit);
  return 0;
}

int folder_name_get(char (&aftfldnm)[kPathSize], char (&bfrfldnm)[kPathSize]) {
  text_out(S().aftfldnm, aftfldnm);
  text_out(S().bfrfldnm, bfrfldnm);
  return 0;
}

int folder_name_set(const char* aftfldnm, const char* bfrfldnm) {
  text_in(S().aftfldnm, aftfldnm);
  text_in(S().bfrfldnm, bfrfldnm);
  return 0;
}

int autoexec_path_get(char (&autoexec)[kPathSize]) {
  text_out(S().autoexec, autoexec);
  return 0;
}

int autoexec_path_set(const char* autoexec) {
  text_in(S().autoexec, autoexec);
  return 0;
}

int cgstrpth_get(char (&cgstrpth)[kPathSize]) {
  text_out(S().cgstrpth, cgstrpth);
  return 0;
}

int cgstrpth_set(const char* cgstrpth) {
  text_in(S().cgstrpth, cgstrpth);
  return 0;
}

int csvprm_get(char (&csvapath)[kPathSize], char (&csvbpath)[kPathSize], char (&csvhdstr)[512],
               int* csvpatno, int* csvlinno, int* csvdatno, int* csvdscno, int* csvext1no,
               int* csvext2no, char (&csvext1nam)[64], char (&csvext2nam)[64]) {
  text_out(S().csvapath, csvapath);
  text_out(S().csvbpath, csvbpath);
  // CSVHDSTR passes through the same trimming, so blanks around the header text are lost in both
  // directions.
  text_out(S().csvhdstr, csvhdstr);
  *csvpatno = S().csvpatno;
  *csvlinno = S().csvlinno;
  *csvdatno = S().csvdatno;
  *csvdscno = S().csvdscno;
  *csvext1no = S().csvext1no;
  *csvext2no = S().csvext2no;
  text_out(S().csvext1nam, csvext1nam);
  text_out(S().csvext2nam, csvext2nam);
  return 0;
}

int csvprm_set(const char* csvapath, const char* csvbpath, const char* csvhdstr, int csvpatno,
               int csvlinno, int csvdatno, int csvdscno, int csvext1no, int csvext2no,
               const char* csvext1nam, const char* csvext2nam) {
  text_in(S().csvapath, csvapath);
  text_in(S().csvbpath, csvbpath);
  text_in(S().csvhdstr, csvhdstr);
  S().csvpatno = csvpatno;
  S().csvlinno = csvlinno;
  S().csvdatno = csvdatno;
  S().csvdscno = csvdscno;
  S().csvext1no = csvext1no;
  S().csvext2no = csvext2no;
  text_in(S().csvext1nam, csvext1nam);
  text_in(S().csvext2nam, csvext2nam);
  return 0;
}

// Reads the same two fields as csvprm_get, for callers that need only the result files.
int csvpath_get(char (&csvapath)[kPathSize], char (&csvbpath)[kPathSize]) {
  text_out(S().csvapath, csvapath);
  text_out(S().csvbpath, csvbpath);
  return 0;
}

int csvpath_set(const char* csvapath, const char* csvbpath) {
  text_in(S().csvapath, csvapath);
  text_in(S().csvbpath, csvbpath);
  return 0;
}

// Returns the raw stored value; no trimming or range adjustment applies to single integers.
int mdcnt_get() { return S().mdcntflg; }

int mdcnt_set(int mdcntflg) {
  S().mdcntflg = mdcntflg;
  return 0;
}

int menuicon_get() { return S().menuicon; }
int schmode_get() { return S().schmode; }
int cmtspccnt_get() { return S().cmtspccnt; }

// Code 3 (AUTO) writes LF like code 2. The unused bytes are set to NUL, so a rewrite leaves
// nothing of a longer end: "\r\n" under code 1 becomes "\r" and then two NULs.
int delimit_write(int code, char* buffer) {
  switch (code) {
    case 0:
      buffer[0] = '\r';
      buffer[1] = '\n';
      buffer[2] = '\0';
      break;
    case 1:
      buffer[0] = '\r';
      buffer[1] = '\0';
      buffer[2] = '\0';
      break;
    case 2:
    case 3:
      buffer[0] = '\n';
      buffer[1] = '\0';
      buffer[2] = '\0';
      break;
    // Any other code, such as -1 or 4, returns 0 with the buffer untouched.
    default:
      break;
  }
  return 0;
}

// Uses the DELIMIT value now in the block, so call it after sysprm_set has stored a new one.
int edt_delimit_apply() {
  const int code = S().delimit;
  // Only the upper bound is clamped; a negative count runs the loop zero times, so nothing is
  // rewritten.
  int loaded = S().extfile_count;
  if (loaded > kMaxLangDefs) loaded = kMaxLangDefs;
  for (int i = 0; i < loaded; ++i) {
    lang_def& d = g_lang_defs[i];
    // Each loop is bounded both by the stored count and by a fixed cap (64, 128, 64, 64, 8, 8), so
    // a large count never walks past the cap.
    for (int k = 0; k < d.cntstr_count && k < 64; ++k) {
      cntstr_rec& c = d.cntstrs[k];
      // Texts 0 to n are rewritten, n + 1 of them, never beyond index 8: n = 2 touches texts[0],
      // texts[1] and texts[2].
      for (int t = 0; t <= c.n && t < 9; ++t) rewrite_line_end(c.texts[t], code);
    }
    for (int k = 0; k < d.comment_count && k < 128; ++k) {
      comment_rec& c = d.comments[k];
      // Index 0 and then end_count more texts, again stopping at index 8; the [NOCOUNT] loop below
      // follows the same rule.
      for (int t = 0; t <= c.end_count && t < 9; ++t) rewrite_line_end(c.texts[t], code);
    }
    for (int k = 0; k < d.nocount_count && k < 64; ++k) {
      comment_rec& c = d.nocounts[k];
      for (int t = 0; t <= c.end_count && t < 9; ++t) rewrite_line_end(c.texts[t], code);
    }
    for (int k = 0; k < d.prepro_count && k < 64; ++k) {
      prepro_rec& p = d.prepros[k];
      for (int t = 0; t <= p.n && t < 9; ++t) rewrite_line_end(p.texts[t], code);
    }
    // Each [STRING] record has one escape and each [MULTJDG] record has one separator text.
    for (int k = 0; k < d.string_count && k < 8; ++k) rewrite_line_end(d.strings[k].escape, code);
    for (int k = 0; k < d.multjdg_count && k < 8; ++k) rewrite_line_end(d.multjdgs[k].text, code);
  }
  // Always returns 0; the order of definitions and records does not matter, since each text is
  // rewritten on its own.
  return 0;
}
