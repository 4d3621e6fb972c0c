// Getter and setter pairs over the settings block, in the fixed groups that
// the windows move at once (the settings dialog reads every group when it
// opens and stores every group on OK), and a few single-field accessors. The
// setters change only the block in memory; the settings file is written by
// the settings file writer alone.
//
// Texts pass through trimming (leading and trailing bytes up to 0x20 are
// never stored or shown). A setter's text longer than its field is cut to
// fit. Integers are stored unchecked: the dialog's controls keep them in range.
// Every function returns 0 unless it returns a field's value.
#pragma once

#include "config/settings_block.h"

// DELIMIT, LCNTKND, NONEFLG, MULTFLG, SUBFFLG, FOLDCLR, DELCFLG, USECFLG,
// CMTMLFLG, DLNONFLG, EOFFLG, CMPNOFLG, FLDSVFLG, MDCUTMAX, MDCUTFLG, MOUTUSEC.
// DLNONFLG means something only with MULTFLG: the getter first sets it to 0 in
// the block when MULTFLG is 0, and the setter stores it only with MULTFLG on.
int sysprm_get(int* delimit, int* lcntknd, int* noneflg, int* multflg, int* subfflg, int* foldclr,
               int* delcflg, int* usecflg, int* cmtmlflg, int* dlnonflg, int* eofflg, int* cmpnoflg,
               int* fldsvflg, int* mdcutmax, int* mdcutflg, int* moutusec);
int sysprm_set(int delimit, int lcntknd, int noneflg, int multflg, int subfflg, int foldclr,
               int delcflg, int usecflg, int cmtmlflg, int dlnonflg, int eofflg, int cmpnoflg,
               int fldsvflg, int mdcutmax, int mdcutflg, int moutusec);

// NEXTLCHK, MDCMPFLG, PATHCNT, PREPROCT, VIEWCLS, CMTCOUNT, CGSTRFLG, BDELCFLG,
// OUTMODE, FCMPMODE, STRIFLG, DELCMPMD, FCMPOUTM, FCMPTIME, ALLCOUNT, OUTCMTMD,
// ZEROFILE, FILECHK.
int cmpprm_get(int* nextlchk, int* mdcmpflg, int* pathcnt, int* preproct, int* viewcls,
               int* cmtcount, int* cgstrflg, int* bdelcflg, int* outmode, int* fcmpmode,
               int* striflg, int* delcmpmd, int* fcmpoutm, int* fcmptime, int* allcount,
               int* outcmtmd, int* zerofile, int* filechk);
int cmpprm_set(int nextlchk, int mdcmpflg, int pathcnt, int preproct, int viewcls, int cmtcount,
               int cgstrflg, int bdelcflg, int outmode, int fcmpmode, int striflg, int delcmpmd,
               int fcmpoutm, int fcmptime, int allcount, int outcmtmd, int zerofile, int filechk);

// AUTOFLDSV, AUTOSTOP, CMTSPCCNT, CMTSPCOUT, CMTPERMODE.
int outprm_get(int* autofldsv, int* autostop, int* cmtspccnt, int* cmtspcout, int* cmtpermode);
int outprm_set(int autofldsv, int autostop, int cmtspccnt, int cmtspcout, int cmtpermode);

// EDITOR, EDITOPT, EXTEDIT.
int editor_prm_get(char (&editor)[kPathSize], char (&editopt)[128], char (&extedit)[kPathSize]);
int editor_prm_set(const char* editor, const char* editopt, const char* extedit);

// AFTFLDNM, BFRFLDNM: the recorded after-change and before-change folders.
int folder_name_get(char (&aftfldnm)[kPathSize], char (&bfrfldnm)[kPathSize]);
int folder_name_set(const char* aftfldnm, const char* bfrfldnm);

// AUTOEXEC: the auto-execution file run at start.
int autoexec_path_get(char (&autoexec)[kPathSize]);
int autoexec_path_set(const char* autoexec);

// CGSTRPTH: the string-replacement rule file.
int cgstrpth_get(char (&cgstrpth)[kPathSize]);
int cgstrpth_set(const char* cgstrpth);

// CSVAPATH, CSVBPATH, CSVHDSTR, CSVPATNO, CSVLINNO, CSVDATNO, CSVDSCNO,
// CSVEXT1NO, CSVEXT2NO, CSVEXT1NAM, CSVEXT2NAM. A name of 64 bytes or more
// after trimming is cut to its first 63 bytes.
int csvprm_get(char (&csvapath)[kPathSize], char (&csvbpath)[kPathSize], char (&csvhdstr)[512],
               int* csvpatno, int* csvlinno, int* csvdatno, int* csvdscno, int* csvext1no,
               int* csvext2no, char (&csvext1nam)[64], char (&csvext2nam)[64]);
int csvprm_set(const char* csvapath, const char* csvbpath, const char* csvhdstr, int csvpatno,
               int csvlinno, int csvdatno, int csvdscno, int csvext1no, int csvext2no,
               const char* csvext1nam, const char* csvext2nam);

// CSVAPATH, CSVBPATH: the static-analysis result files of the two sides.
int csvpath_get(char (&csvapath)[kPathSize], char (&csvbpath)[kPathSize]);
int csvpath_set(const char* csvapath, const char* csvbpath);

// MDCNTFLG: returns the value / stores it.
int mdcnt_get();
int mdcnt_set(int mdcntflg);
// MENUICON, SCHMODE, CMTSPCCNT: return the value.
int menuicon_get();
int schmode_get();
int cmtspccnt_get();

// Writes the line end of a line separation code into a 3-byte buffer: 0 CR LF,
// 1 CR, 2 and 3 LF, NUL-padded; any other code leaves the buffer unchanged.
int delimit_write(int code, char* buffer);

// Brings the line-end texts of every loaded definition (a "Dlmt" read under
// the DELIMIT value of its loading) in line with the current DELIMIT: every
// text that begins with CR or LF among the [CNTSTR] texts, the [COMMENT] and
// [NOCOUNT] start and end texts, the [PREPRO] texts, the [STRING] escapes and
// the [MULTJDG] separators is rewritten with delimit_write.
int edt_delimit_apply();
