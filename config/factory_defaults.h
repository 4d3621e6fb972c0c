// The factory state of the settings block: what the main window's creation
// sets before the default settings file is loaded over it.
#pragma once

// Resets the settings block to its factory values: every head integer 0
// except FOLDCLR, NEXTLCHK and MDCUTFLG (1) and WEBFLG (-1); no registered
// definition file; the texts empty except EXTPATH (the program folder); the
// seven built-in project-file types; the keyword search state cleared.
// AUTOSTOP, CMTSPCCNT, CMTSPCOUT, STPSVMODE, CMPSVMODE, CMTPERMODE, CSVEXT1NO,
// CSVEXT2NO, CSVEXT1NAM and CSVEXT2NAM keep their values. Returns 0.
int set_default_settings();
