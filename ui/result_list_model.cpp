/*
 * Presents borrowed result rows through order_, an index vector, so sorting permutes ints and
 * never the rows; data converts one cell at a time when asked. sort_rows remaps persistent indexes
 * so selections follow their rows. The free helpers turn a selection into row flags, merge them
 * into intervals, and select intervals back across all columns.
 */
#include "ui/result_list_model.h"

#include <QItemSelectionModel>
#include <algorithm>
#include <numeric>

#include "results/result_sort.h"
#include "ui/text_convert.h"

void ResultListModel::set_columns(const QStringList& captions) {
  if (captions == captions_) return;
  // With the same count only the captions change, so a header refresh is enough and no view
  // rebuilds its columns.
  if (captions.size() == captions_.size()) {
    captions_ = captions;
    emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(captions_.size()) - 1);
    return;
  }
  const int old_count = static_cast<int>(captions_.size());
  const int new_count = static_cast<int>(captions.size());
  // Columns come and go at the end (a search column) or in the middle (the
  // class, comment and empty columns). A cell shows the row's cell of its
  // position, so the change is announced at the end and every cell as
  // changed; the window selects its rows again over the new width.
  if (new_count > old_count) {
    beginInsertColumns(QModelIndex(), old_count, new_count - 1);
    captions_ = captions;
    endInsertColumns();
  } else {
    beginRemoveColumns(QModelIndex(), new_count, old_count - 1);
    captions_ = captions;
    endRemoveColumns();
  }
  emit headerDataChanged(Qt::Horizontal, 0, new_count - 1);
  // Example: going from 5 columns to 3 removes columns 3 and 4, then marks cells 0..2 of every row
  // as changed.
  if (!order_.empty()) emit dataChanged(index(0, 0), index(static_cast<int>(order_.size()) - 1, new_count - 1));
}

void ResultListModel::show_rows(const std::vector<result_row>* rows) {
  beginResetModel();
  rows_ = rows;
  // Resets to the identity order 0..n-1, so an earlier sort is forgotten.
  order_.resize(rows == nullptr ? 0 : rows->size());
  std::iota(order_.begin(), order_.end(), 0);
  endResetModel();
}

const result_row& ResultListModel::row_at(int view_row) const {
  return (*rows_)[static_cast<std::size_t>(order_[static_cast<std::size_t>(view_row)])];
}

void ResultListModel::sort_rows(const std::function<bool(const result_row&, const result_row&)>& less) {
  // Zero or one row cannot change order, so no layout signals are sent.
  if (order_.size() < 2) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const std::vector<int> old_order = order_;
  std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
    return less((*rows_)[static_cast<std::size_t>(a)], (*rows_)[static_cast<std::size_t>(b)]);
  });
  std::vector<int> new_row(order_.size());
  // new_row inverts the sorted order, mapping a rows_ index to its new view row. Example: order_
  // {2,0,1} gives new_row {1,2,0}.
  for (std::size_t i = 0; i < order_.size(); ++i) new_row[static_cast<std::size_t>(order_[i])] = static_cast<int>(i);
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& i : from) {
    // A persistent index's old view row maps through old_order to its rows_ index, then through
    // new_row to its view row after the sort.
    const int row = new_row[static_cast<std::size_t>(old_order[static_cast<std::size_t>(i.row())])];
    to << index(row, i.column());
  }
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ResultListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int ResultListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(captions_.size());
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
  // Only display text is given; every other role, and any row past the end, gets an empty
  // QVariant.
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return QVariant();
  const result_row& row = row_at(index.row());
  // Column 0 is formatted from the row's number instead of being read through result_cell_text.
  if (index.column() == 0) return QString::number(row.number);
  return from_cp932(result_cell_text(row, index.column()));
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The tooltip holds a caption whole where a narrow column cuts it.
  if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole) || section < 0 ||
      section >= captions_.size())
    return QVariant();
  return captions_[section];
}

std::vector<char> selected_row_flags(const QItemSelectionModel& selection, int rows) {
  std::vector<char> flags(static_cast<std::size_t>(std::max(rows, 0)), 0);
  for (const QItemSelectionRange& range : selection.selection()) {
    const int top = std::max(range.top(), 0);
    // Ranges are clipped to 0..rows-1, so a range reaching past the given row count flags nothing
    // outside the vector.
    const int bottom = std::min(range.bottom(), rows - 1);
    if (top <= bottom) std::fill(flags.begin() + top, flags.begin() + bottom + 1, 1);
  }
  return flags;
}

std::vector<row_interval> selected_row_intervals(const QItemSelectionModel& selection, int rows) {
  const std::vector<char> flags = selected_row_flags(selection, rows);
  std::vector<row_interval> intervals;
  for (int i = 0; i < rows;) {
    if (!flags[static_cast<std::size_t>(i)]) {
      ++i;
      continue;
    }
    const int first = i;
    while (i < rows && flags[static_cast<std::size_t>(i)]) ++i;
    intervals.emplace_back(first, i - 1);
  }
  return intervals;
}

void select_row_intervals(QItemSelectionModel& selection, const std::vector<row_interval>& intervals) {
  const QAbstractItemModel* model = selection.model();
  QItemSelection ranges;
  const int last = model->columnCount() - 1;
  // With no columns no range is built, so ClearAndSelect with empty ranges just clears the
  // selection.
  if (last >= 0)
    for (const row_interval& r : intervals) ranges.select(model->index(r.first, 0), model->index(r.second, last));
  selection.select(ranges, QItemSelectionModel::ClearAndSelect);
}
