// Column widths that keep captions readable: a list's designed widths are
// pixel widths of another platform's font, so each column gets its designed
// width, or the width its caption needs in the list's current font and
// style when that is more.
#pragma once

#include <QList>

class QHeaderView;
class QTreeView;
class QWidget;

// A horizontal list header whose captions, left-aligned, end in an ellipsis
// where their section is too narrow for them.
QHeaderView* new_eliding_header(QWidget* parent);

// Column i gets widths[i] or its caption's width, whichever is more; a
// width of 0 sizes the column to its caption alone.
void fit_column_widths(QTreeView* view, const QList<int>& widths);

// Shows the search columns first .. first + count - 1 right after the name
// columns 0 .. names - 1 ("No.", the path, the class and module names), with
// the list scrolled to its left edge: each as wide as its caption needs, but
// together no wider than the view leaves beside the name columns and the
// vertical scroll bar, so that the names and the new columns are all in
// view. A caption cut so ends in an ellipsis; the header's tooltip holds it
// whole. The columns keep their places in the model.
void show_search_columns(QTreeView* view, int names, int first, int count);

// Puts every column back in its place in the model, as show_search_columns
// found them.
void restore_column_order(QTreeView* view);
