/*
 * Helpers for the column widths and column order of QTreeView lists. fit_column_widths gives each
 * column its designed width, but never less than its caption's size hint. show_search_columns
 * first undoes earlier moves through restore_column_order, so every call starts from model order.
 * It then moves the chosen model columns visually beside the name columns and shares the viewport
 * width left over among them. The eliding header cuts captions that such narrowed columns can no
 * longer hold.
 */
#include "ui/column_fit.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTreeView>
#include <algorithm>

#include "results/result_columns.h"

namespace {

// A list header that cuts a caption too wide for its section with an
// ellipsis; the style draws it clipped otherwise.
class ElidingHeader : public QHeaderView {
 public:
  explicit ElidingHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }

 protected:
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logical_index) const override {
    QHeaderView::initStyleOptionForIndex(option, logical_index);
    // A copy of the option, with its rect set to the whole section, asks the style how much of the
    // section the label may use. The text is then elided to exactly that room.
    QStyleOptionHeader measure = *option;
    measure.rect = QRect(0, 0, sectionSize(logical_index), height());
    const int room = style()->subElementRect(QStyle::SE_HeaderLabel, &measure, this).width();
    option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, room);
  }
};

}  // namespace

QHeaderView* new_eliding_header(QWidget* parent) { return new ElidingHeader(parent); }

void fit_column_widths(QTreeView* view, const QList<int>& widths) {
  QHeaderView* header = view->header();
  // Polishing first makes the section size hints use the style and font the header will draw with.
  header->ensurePolished();
  // Widths beyond the header's column count are ignored, and so are columns without a width.
  const int count = std::min(static_cast<int>(widths.size()), header->count());
  for (int i = 0; i < count; ++i) view->setColumnWidth(i, std::max(widths[i], header->sectionSizeHint(i)));
}

void show_search_columns(QTreeView* view, int names, int first, int count) {
  QAbstractItemModel* model = view->model();
  // The guard keeps the moved columns after the name columns and inside the model.
  if (model == nullptr || count < 1 || first < names || first + count > model->columnCount()) return;
  QHeaderView* header = view->header();
  restore_column_order(view);
  // For example, with names 4, first 10 and count 2, model column 10 moves to visual place 4 and
  // column 11 to place 5.
  for (int k = 0; k < count; ++k) header->moveSection(header->visualIndex(first + k), names + k);

  int room = view->viewport()->width();
  for (int c = 0; c < names; ++c) room -= header->sectionSize(c);
  // The vertical scroll bar takes its part of the view once the rows fill it.
  QScrollBar* bar = view->verticalScrollBar();
  const int rows_height = model->rowCount() * std::max(1, view->sizeHintForRow(0));
  // The bar is not shown yet, but the rows will need it, so its width is reserved now rather than
  // after it appears.
  if (!bar->isVisible() && rows_height > view->viewport()->height())
    room -= view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
  // With 300 pixels of room and two columns, each column gets at most 150. A column whose caption
  // needs less keeps its hint, and none goes below kNarrowColumnWidth.
  const int share = std::max(kNarrowColumnWidth, room / count);
  for (int k = 0; k < count; ++k)
    view->setColumnWidth(first + k, std::min(std::max(kNarrowColumnWidth, header->sectionSizeHint(first + k)), share));
  view->horizontalScrollBar()->setValue(0);
}

void restore_column_order(QTreeView* view) {
  QHeaderView* header = view->header();
  if (!header->sectionsMoved()) return;
  for (int c = 0; c < header->count(); ++c)
    if (header->visualIndex(c) != c) header->moveSection(header->visualIndex(c), c);
}
