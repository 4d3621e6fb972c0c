// The rows of a result window's list as its list view shows them: a table
// model over the window's result rows, in the order of the last sort, with
// the window's column captions. Column 0 shows a row's number, column k > 0
// its cell k - 1 (empty when the row has none), converted for display only
// when the view asks for it, so that tens of thousands of rows appear at
// once.
//
// The selection helpers below treat a list with whole-row selection: a row
// is selected when a selection range covers it; selections are kept and
// rebuilt as ranges of consecutive rows, never one range per row.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "results/result_lists.h"

class QItemSelectionModel;

class ResultListModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // New captions (and so a new number of columns); the rows stay.
  void set_columns(const QStringList& captions);
  // Shows rows in their own order; nullptr shows none. The rows must not
  // change while they are shown: the model reads them on demand.
  void show_rows(const std::vector<result_row>* rows);
  const result_row& row_at(int view_row) const;
  // Reorders the rows by less, keeping rows that compare equal in their
  // present order; the selection and the current row move with their rows.
  void sort_rows(const std::function<bool(const result_row&, const result_row&)>& less);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  const std::vector<result_row>* rows_ = nullptr;
  std::vector<int> order_;  // view row -> index into rows_
  QStringList captions_;
};

// Rows first..last (inclusive), in list order.
using row_interval = std::pair<int, int>;

// One flag per row of the model: 1 when the row is selected.
std::vector<char> selected_row_flags(const QItemSelectionModel& selection, int rows);
// The selected rows as intervals of consecutive rows, in list order.
std::vector<row_interval> selected_row_intervals(const QItemSelectionModel& selection, int rows);
// Replaces the selection by the given intervals of whole rows.
void select_row_intervals(QItemSelectionModel& selection, const std::vector<row_interval>& intervals);
