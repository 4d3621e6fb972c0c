// Column widths that keep captions readable: a list's designed widths are
// pixel widths of another platform's font, so each column gets its designed
// width, or the width its caption needs in the list's current font and
// style when that is more.
#pragma once

#include <QList>

class QTreeView;

// Column i gets widths[i] or its caption's width, whichever is more; a
// width of 0 sizes the column to its caption alone.
void fit_column_widths(QTreeView* view, const QList<int>& widths);

// Scrolls the list sideways, when needed, so that the column stands in view
// (from its left edge when it is wider than the view); the rows in view stay.
void bring_column_into_view(QTreeView* view, int column);
