// The compare result window TExecuteDlg2: the count result window's form,
// layout, popup menus, keyword history and sorting over the rows of the
// comparison table, with its own handlers where a compare differs: the
// list from list_make_compare (no comment and empty columns), marks and
// totals of comparison rows, the compare reports (no tag file), the editor
// on both versions of a row, the keyword search over both records of every
// row with two search columns (after and before change), the compare
// property window, and the static-analysis batch over comparison rows.
#pragma once

#include <cstdint>

#include "ui/count_result_window.h"

class TOKBottomDlg3;

// Sort state and held-Shift flag of the compare list, as g_result_sort and
// g_pavl_shift are of the count list.
extern std::int32_t g_result_sort2;
extern std::uint8_t g_pavl_shift2;

class TExecuteDlg2 : public TExecuteDlg {
  Q_OBJECT

 public:
  explicit TExecuteDlg2(QWidget* parent = nullptr);
  ~TExecuteDlg2() override;

  void FormActivate() override;
  void FormClose() override;
  void Button2Click() override;
  void X1Click() override;
  void OKBtnClick() override;
  void ListView1DblClick() override;
  void E1Click() override;
  void Button4Click() override;

 protected:
  std::int32_t& result_sort() override { return g_result_sort2; }
  std::uint8_t& pavl_shift() override { return g_pavl_shift2; }
  void fill_list() override;
  void show_property_window() override;

 private:
  TOKBottomDlg3* property_window_ = nullptr;
};
