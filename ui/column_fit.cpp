#include "ui/column_fit.h"

#include <QHeaderView>
#include <QTreeView>
#include <algorithm>

void fit_column_widths(QTreeView* view, const QList<int>& widths) {
  QHeaderView* header = view->header();
  header->ensurePolished();
  const int count = std::min(static_cast<int>(widths.size()), header->count());
  for (int i = 0; i < count; ++i) view->setColumnWidth(i, std::max(widths[i], header->sectionSizeHint(i)));
}

void bring_column_into_view(QTreeView* view, int column) {
  QAbstractItemModel* model = view->model();
  if (model == nullptr || column < 0 || column >= model->columnCount() || model->rowCount() == 0) return;
  const QModelIndex top = view->indexAt(QPoint(0, 0));
  view->scrollTo(model->index(top.isValid() ? top.row() : 0, column), QAbstractItemView::EnsureVisible);
}
