// The class name that a language's class keywords ([CLSJDG] items) give for
// a text: a module's name, or the text of the class record that encloses it.
// The comparison table, the result lists, the report writers and the
// static-analysis data file all take class names from here, so that every
// view groups modules into classes the same way.
#pragma once

#include "config/lang_def.h"

// Room for a class name with its NUL; names are cut to 255 bytes.
constexpr int kClassNameSize = 256;

// Looks for each keyword of the items in text, in item order, and writes the
// class name of the last item that matched (and gave a non-empty name) into
// out, which must hold kClassNameSize bytes; out is empty when none did.
// Kind 0: the word right before the keyword; kind 1: the word after it;
// kind 2: the rest of its line after it. Kinds 1 and 2 match only a keyword
// standing as a whole word; an item of any other kind matches wherever its
// keyword occurs and gives no name. Returns the kind of the last matching item, or
// -1 when no item matched or the text is null or empty.
int class_name_get(const char* text, char* out, int item_count, const clsjdg_rec* items);
