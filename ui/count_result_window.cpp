/*
 * Shows the rows of a count result in a sortable list with a button panel below. It drives
 * property, save, editor, static-analysis and keyword-search actions over the selected rows.
 * TExecuteDlg owns the row vector rows_ and a ResultListModel that points into it: fill_list
 * detaches the model, rebuilds the rows and hands them back through show_rows. Each action first
 * turns the selection into marks with mark_selected_mod. Every activation, including the one after
 * each dialog this window opens, disables the panel, refills the list, reselects every row and
 * clears the keyword. Virtual hooks for the sort state, Shift flag, filling and property window
 * let TExecuteDlg2 reuse the whole form.
 */
#include "ui/count_result_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCollator>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "config/autoexec_file.h"
#include "config/fixed_text.h"
#include "config/keyword_state.h"
#include "config/settings_access.h"
#include "config/settings_block.h"
#include "engine/count/findings_tally.h"
#include "engine/count/keyword_search.h"
#include "engine/count/pavl_batch.h"
#include "engine/count/stop_flag.h"
#include "platform/user_message.h"
#include "results/editor_handoff.h"
#include "results/marks.h"
#include "results/pavl_data_file.h"
#include "results/pavl_launch.h"
#include "results/report_rules.h"
#include "results/report_save.h"
#include "results/result_clipboard.h"
#include "results/result_sort.h"
#include "results/result_store.h"
#include "results/save_choice.h"
#include "results/totals.h"
#include "ui/column_fit.h"
#include "ui/count_property_window.h"
#include "ui/qt_progress.h"
#include "ui/result_list_model.h"
#include "ui/screen_fit.h"
#include "ui/static_analysis_dialogs.h"
#include "ui/text_convert.h"

// Sort state of the count list; result_sort_click derives the next state from it, and each
// activation and search sets it back to 1.
std::int32_t g_result_sort = 1;
// 1 while Shift is held in the list or on the static-analysis button; passed to pavl_launch and
// reset at each activation.
std::uint8_t g_pavl_shift = 0;

namespace {

constexpr const char* kCaption = "Mirto-lumo! Execution result";
constexpr const char* kUnderSuspension = "Under suspension";
constexpr const char* kAskDeleteKeywords = "All key words are deleted. Is it good?";
constexpr int kMinWidth = 641;
constexpr int kMinHeight = 377;
// Panel heights without and with the search row, chosen in setup_panel_and_disable.
constexpr int kPanelHeight = 46;
constexpr int kSearchPanelHeight = 78;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 25;
constexpr int kGap = 6;
constexpr int kKindListWidth = 168;
constexpr int kLabelHeight = 17;
constexpr int kBarHeight = 17;
// The progress bar's top in the search panel: the label stands above it.
constexpr int kSearchBarTop = 46;

// Draws every cell with a light grid line at its right and bottom edges.
// The lines are drawn under the text, never over it, and a row is one pixel
// taller than its text needs: nothing the text draws on its lowest pixel
// row (an underscore) is covered, whatever the font, its size and the
// screen's scale (where a line of one pixel covers parts of two device
// pixels).
class GridLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    return QSize(size.width(), size.height() + 1);
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The background first (a selected row's reaches the lines), then the
    // lines, then the text above the bottom line and left of the right one.
    if (option.state & QStyle::State_Selected) {
      // The palette set on ListView1 makes the inactive highlight equal the active one, so both
      // groups fill with the same colour there.
      const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
      painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    }
    painter->save();
    painter->setPen(QColor(0xd4, 0xd4, 0xd4));
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
    QStyleOptionViewItem inner(option);
    inner.rect.adjust(0, 0, -1, -1);
    QStyledItemDelegate::paint(painter, inner, index);
  }
};

// Texts in the user's locale, ignoring letter case.
QCollator make_collator() {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  return collator;
}

void pump_events() { QCoreApplication::processEvents(); }

// filter_index is 1-based both ways: 2 preselects filters[1], and an out-of-range value leaves the
// dialog's default. A cancelled dialog, or one with no file, returns false and changes nothing.
bool default_save_picker(QWidget* parent, const QString& default_suffix, const QStringList& filters,
                         int& filter_index, QString& file_name) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(default_suffix);
  dialog.setNameFilters(filters);
  if (filter_index >= 1 && filter_index <= filters.size()) dialog.selectNameFilter(filters[filter_index - 1]);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  file_name = dialog.selectedFiles().first();
  // indexOf gives -1 for an unmatched filter, so the index comes back as 0.
  filter_index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  return true;
}

// Only the size is set here; FormResize places every panel button.
QPushButton* make_button(QWidget* parent, const char* name, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(name);
  button->resize(kButtonWidth, kButtonHeight);
  return button;
}

QAction* make_action(QMenu* menu, const char* name, const char* text) {
  QAction* action = menu->addAction(QString::fromUtf8(text));
  action->setObjectName(name);
  return action;
}

}  // namespace

// The save picker can be swapped through set_save_picker; ask_save calls whichever is set.
TExecuteDlg::TExecuteDlg(QWidget* parent) : QDialog(parent), save_picker_(default_save_picker) {
  create_controls();
  connect_signals();
  columns_ = count_columns_base();
  apply_columns();
}

TExecuteDlg::~TExecuteDlg() {
  // The list may still be laid out while the window goes; its rows go first.
  model_->show_rows(nullptr);
}

void TExecuteDlg::set_save_picker(SavePicker picker) { save_picker_ = std::move(picker); }

void TExecuteDlg::create_controls() {
  setObjectName("TExecuteDlg");
  setWindowTitle(kCaption);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  // FormCanResize: the window never gets smaller than this.
  setMinimumSize(kMinWidth, kMinHeight);
  resize(780, 460);

  ListView1 = new QTreeView(this);
  ListView1->setObjectName("ListView1");
  ListView1->setHeader(new_eliding_header(ListView1));
  model_ = new ResultListModel(ListView1);
  ListView1->setModel(model_);
  ListView1->setRootIsDecorated(false);
  ListView1->setItemsExpandable(false);
  ListView1->setUniformRowHeights(true);
  ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setAllColumnsShowFocus(true);
  // The menu is built by the customContextMenuRequested handler in connect_signals.
  ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
  ListView1->header()->setSectionsClickable(true);
  ListView1->header()->setSectionsMovable(false);
  ListView1->header()->setStretchLastSection(false);
  ListView1->setItemDelegate(new GridLineDelegate(ListView1));
  // The selection stays visible while the list is not focused.
  QPalette palette = ListView1->palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   palette.color(QPalette::Active, QPalette::HighlightedText));
  ListView1->setPalette(palette);

  Panel3 = new QWidget(this);
  Panel3->setObjectName("Panel3");
  Panel3->setFixedHeight(kPanelHeight);

  // The list takes all spare height; the panel keeps the fixed height set in
  // setup_panel_and_disable.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ListView1, 1);
  layout->addWidget(Panel3);

  Button1 = make_button(Panel3, "Button1", "Select all");
  Button2 = make_button(Panel3, "Button2", "Property");
  Button3 = make_button(Panel3, "Button3", "Pavlen-lumo!");
  OKBtn = make_button(Panel3, "OKBtn", "Save");
  CancelBtn = make_button(Panel3, "CancelBtn", "Exit");
  Button4 = make_button(Panel3, "Button4", "Search");
  Button5 = make_button(Panel3, "Button5", "Abort");
  // Abort stays hidden until a search runs, then takes Search's place.
  Button5->hide();

  ComboBox1 = new QComboBox(Panel3);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->addItems({"All Codes", "Comment deleted", "All Codes(Only word)", "Comment deleted(Only word)",
                       QStringLiteral("Static analysis") + QChar(0x3000) + QStringLiteral("result file")});
  ComboBox1->resize(kKindListWidth, 22);

  CheckBox1 = new QCheckBox("And", Panel3);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox1->resize(52, 20);

  ComboBox2 = new QComboBox(Panel3);
  ComboBox2->setObjectName("ComboBox2");
  ComboBox2->setEditable(true);
  // Typed text is never added by the combo box itself; the item list comes only through
  // set_keyword_box.
  ComboBox2->setInsertPolicy(QComboBox::NoInsert);
  ComboBox2->completer()->setCompletionMode(QCompleter::InlineCompletion);
  ComboBox2->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  ComboBox2->resize(150, 22);
  ComboBox2->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);

  Edit1 = new QLineEdit(Panel3);
  Edit1->setObjectName("Edit1");
  Edit1->setEnabled(false);
  Edit1->hide();

  Label1 = new QLabel(kUnderSuspension, Panel3);
  Label1->setObjectName("Label1");
  ProgressBar1 = new QProgressBar(Panel3);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  Label2 = new QLabel(Panel3);
  Label2->setObjectName("Label2");
  Label2->hide();

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  N1 = make_action(PopupMenu1, "N1", "Property(&R)");
  S1 = make_action(PopupMenu1, "S1", "Save(&S)");
  E1 = make_action(PopupMenu1, "E1", "Edit(&E)");
  X1 = make_action(PopupMenu1, "X1", "Pavlen-lumo!(&C)");
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName("PopupMenu2");
  D1 = make_action(PopupMenu2, "D1", "Delete(&D)");

  // The filter tracks Shift, handles Ctrl+A, Ctrl+C and Enter in the list and keyword box, and
  // relays out the panel on its resize.
  for (QObject* o : {static_cast<QObject*>(ListView1), static_cast<QObject*>(Button3),
                     static_cast<QObject*>(ComboBox2), static_cast<QObject*>(ComboBox2->lineEdit()),
                     static_cast<QObject*>(Edit1), static_cast<QObject*>(Panel3)})
    o->installEventFilter(this);
}

void TExecuteDlg::connect_signals() {
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  // "Exit" only closes the window with Cancel.
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
  connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int column) { ListView1ColumnClick(column); });
  connect(ListView1, &QTreeView::doubleClicked, this, [this] { ListView1DblClick(); });
  connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { ListView1SelectItem(); });
  // PopupMenu1Popup sets the actions' visibility, and the menu opens only if at least one is
  // visible, so no empty menu appears without a selection.
  connect(ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    if (searching_) return;
    PopupMenu1Popup();
    const auto actions = PopupMenu1->actions();
    if (std::any_of(actions.begin(), actions.end(), [](QAction* a) { return a->isVisible(); }))
      PopupMenu1->exec(ListView1->viewport()->mapToGlobal(pos));
  });
  connect(N1, &QAction::triggered, this, [this] { N1Click(); });
  connect(S1, &QAction::triggered, this, [this] { S1Click(); });
  connect(E1, &QAction::triggered, this, [this] { E1Click(); });
  connect(X1, &QAction::triggered, this, [this] { X1Click(); });
  // activated fires only on a user's choice, so the setCurrentIndex in setup_panel_and_disable
  // does not change schmode.
  connect(ComboBox1, &QComboBox::activated, this, [this](int index) { ComboBox1Select(index); });
  connect(ComboBox2->lineEdit(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu2->exec(ComboBox2->lineEdit()->mapToGlobal(pos)); });
  connect(D1, &QAction::triggered, this, [this] { D1Click(); });
}

// ---- activation, closing, window events ----

void TExecuteDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Shows from the window system are skipped.
  if (event->spontaneous()) return;
  // The set-up runs once the window is up, from the event loop.
  QTimer::singleShot(0, this, [this] {
    if (isVisible()) FormActivate();
  });
}

// Called after each dialog opened from this window closes; it rebuilds the list from current state
// only while the window is still visible.
void TExecuteDlg::program_window_closed() {
  if (isVisible()) FormActivate();
}

void TExecuteDlg::FormActivate() {
  const int viewcls = g_sys_settings.viewcls;
  columns_fit_class(columns_, viewcls);
  count_columns_fit_comment(columns_, viewcls, g_sys_settings.cmtspccnt);
  apply_columns();
  setup_panel_and_disable();

  // The sort state goes back to 1 before filling, so the new rows start in that order.
  result_sort() = 1;
  fill_list();
  enable_after_fill();

  // The list was filled with the search state of the last search, so its
  // hits still show until the next filling.
  char empty[1] = "";
  set_keyword(0, empty);
  set_keyword_slots(0);
  search_title_set(-1, "");
  finish_activation();
}

void TExecuteDlg::setup_panel_and_disable() {
  const int schmode = g_sys_settings.schmode;
  // Any schmode of 1 or more shows the search row. ComboBox1 gets index schmode - 1: 5 selects the
  // fifth item, and a value past the list gives -1, no selection.
  search_panel_ = schmode >= 1;
  Panel3->setFixedHeight(search_panel_ ? kSearchPanelHeight : kPanelHeight);
  for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, ComboBox2, CheckBox1, Button4, Label1, ProgressBar1})
    w->setVisible(search_panel_);
  Edit1->hide();
  if (search_panel_) {
    ComboBox1->setCurrentIndex(schmode - 1 < ComboBox1->count() ? schmode - 1 : -1);
    Label1->setText(kUnderSuspension);
    keyword_list list = keyword_box();
    // The keyword history is read from the key file at every activation.
    keyfile_load(list);
    set_keyword_box(list);
  }
  // FormResize follows here because the chain of buttons depends on whether Button3 is hidden.
  Button3->setVisible(pavl_tool_present() == 1);
  Button5->hide();
  FormResize();
  // Every control stays disabled until enable_after_fill; Button3 is left for the selection to
  // enable.
  for (QWidget* w : std::initializer_list<QWidget*>{CancelBtn, OKBtn, Button1, Button2, Button3, Button4, ComboBox1,
                                                    ComboBox2, CheckBox1, Edit1})
    w->setEnabled(false);
}

void TExecuteDlg::enable_after_fill() {
  CancelBtn->setEnabled(true);
  // Selecting all rows fires ListView1SelectItem, which enables Button3, Button2 and OKBtn when
  // any row exists.
  select_all_and_focus();
  OKBtn->setEnabled(true);
  Button1->setEnabled(true);
  Button2->setEnabled(true);
  if (g_sys_settings.schmode > 0) {
    Label1->setText(kUnderSuspension);
    for (QWidget* w : std::initializer_list<QWidget*>{Button4, ComboBox1, ComboBox2, CheckBox1}) w->setEnabled(true);
  }
  ComboBox2->setEditText(QString());
  Edit1->clear();
  CheckBox1->setChecked(g_sys_settings.andsch != 0);
}

void TExecuteDlg::finish_activation() {
  fit_to_screens(this);
  // A Shift flag left set by a key release missed while a dialog was up is cleared here.
  pavl_shift() = 0;
  FormResize();
}

void TExecuteDlg::done(int result) {
  // A close asked for while a search runs takes effect when it has ended.
  if (searching_) {
    close_pending_ = true;
    return;
  }
  // FormClose runs before the dialog finishes so that settings are stored and the search column
  // removed first.
  FormClose();
  QDialog::done(result);
}

void TExecuteDlg::FormClose() {
  if (g_sys_settings.schmode > 0) store_search_settings();
  // The search column's position depends on viewcls and cmtspccnt, as in Button4Click.
  const int c = count_search_column(g_sys_settings.viewcls, g_sys_settings.cmtspccnt);
  if (count_search_column_remove(columns_, c) == 1) {
    apply_columns();
    search_title_set(-1, "");
  }
}

void TExecuteDlg::store_search_settings() {
  g_sys_settings.andsch = CheckBox1->isChecked() ? 1 : 0;
  keyfile_save(keyword_box());
}

void TExecuteDlg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Minimising the result window minimises the whole program.
  if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible() && w->isWindow() && !w->isMinimized() && !qobject_cast<QMenu*>(w))
      w->showMinimized();
}

bool TExecuteDlg::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Returns false so that the panel still gets its own resize.
  if (watched == Panel3 && type == QEvent::Resize) {
    FormResize();
    return false;
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;

  if (watched == ListView1 || watched == Button3) {
    // ListView1KeyDown / KeyUp, Button3KeyDown / KeyUp: the held Shift.
    if (type == QEvent::KeyPress && (key->modifiers() & Qt::ShiftModifier)) pavl_shift() = 1;
    if (type == QEvent::KeyRelease && !(key->modifiers() & Qt::ShiftModifier)) pavl_shift() = 0;
  }
  if (watched == ListView1 && type == QEvent::KeyPress) {
    // ListView1KeyPress.
    bool handled = false;
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    if (ctrl && key->key() == Qt::Key_A) {
      select_all_rows();
      handled = true;
    } else if (ctrl && key->key() == Qt::Key_C) {
      std::vector<const result_row*> selected;
      // Copies the selected rows in list order; an empty text leaves the clipboard as it was.
      const std::vector<char> flags = selected_row_flags(*ListView1->selectionModel(), model_->rowCount());
      for (std::size_t i = 0; i < flags.size(); ++i)
        if (flags[i]) selected.push_back(&model_->row_at(static_cast<int>(i)));
      const std::string text = result_copy_text(selected);
      if (!text.empty()) QGuiApplication::clipboard()->setText(from_cp932(text));
      handled = true;
    } else if (enter) {
      ListView1DblClick();
      handled = true;
    }
    focus_list_if_rows();
    // Unhandled keys, such as arrows, return false and still reach the list.
    return handled;
  }
  // Enter only moves focus to Search and is swallowed; the search itself needs a second Enter or a
  // click.
  if ((watched == ComboBox2 || watched == ComboBox2->lineEdit() || watched == Edit1) && type == QEvent::KeyPress &&
      enter) {
    // ComboBox2KeyPress, Edit1KeyPress: Enter goes to "Search".
    Button4->setFocus();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// ---- layout ----

void TExecuteDlg::FormResize() {
  const int w = Panel3->width();
  // The buttons sit below the search row when it is shown. They are chained right to left from
  // CancelBtn: at panel width 780, Exit is at x 684, Save at 590, Button3 at 496, Property at 402
  // and Select all at 308.
  const int top = search_panel_ ? 40 : 8;
  CancelBtn->move(w - CancelBtn->width() - 8, top);
  Button4->move(CancelBtn->x(), 8);
  Button5->move(CancelBtn->x(), 8);
  OKBtn->move(CancelBtn->x() - kGap - OKBtn->width(), top);
  int left = OKBtn->x();
  // A hidden Button3 leaves no gap: Property chains straight from Save.
  if (!Button3->isHidden()) {
    Button3->move(left - kGap - Button3->width(), top);
    left = Button3->x();
  }
  Button2->move(left - kGap - Button2->width(), top);
  Button1->move(Button2->x() - kGap - Button1->width(), top);
  // The keyword box ends 14 pixels left of Exit's column: 780 - 88 - 150 - 14 gives x 528.
  ComboBox2->move(w - CancelBtn->width() - ComboBox2->width() - 14, 10);
  Edit1->setGeometry(ComboBox2->geometry());
  CheckBox1->move(ComboBox2->x() - kGap - CheckBox1->width(), 11);
  // The kind list is as wide as its longest item needs.
  ComboBox1->resize(std::max(kKindListWidth, ComboBox1->sizeHint().width()), ComboBox1->height());
  ComboBox1->move(CheckBox1->x() - kGap - ComboBox1->width(), 10);
  // While a search runs the label holds two lines ("Module" over "No. n
  // Analyzing"): it is as high as they need and centred above the progress
  // bar, so that one line stays about where it always stood.
  const int label_height = std::max(kLabelHeight, 2 * Label1->fontMetrics().lineSpacing());
  Label1->setGeometry(8, std::max(0, (kSearchBarTop - label_height) / 2), std::max(0, ComboBox1->x() - 16),
                      label_height);
  // The bar runs from the left margin to 8 pixels short of Select all.
  ProgressBar1->setGeometry(8, kSearchBarTop, std::max(0, Button1->x() - 16), kBarHeight);
}

// ---- the list ----

void TExecuteDlg::apply_columns() {
  QStringList captions;
  QList<int> widths;
  for (const list_column& c : columns_) {
    captions << from_cp932(c.caption);
    widths << c.width;
  }
  // Adding or removing columns leaves the selected rows selected, as the
  // ranges of rows they were.
  const std::vector<row_interval> selected = selected_row_intervals(*ListView1->selectionModel(), model_->rowCount());
  // The selection is put back only when the number of columns changes.
  const bool count_changes = model_->columnCount() != captions.size();
  restore_column_order(ListView1);
  model_->set_columns(captions);
  if (count_changes && !selected.empty()) select_row_intervals(*ListView1->selectionModel(), selected);
  fit_column_widths(ListView1, widths);
}

void TExecuteDlg::fill_list() {
  // The list shows nothing while the rows are rebuilt (the filling pumps).
  model_->show_rows(nullptr);
  QtProgress progress(nullptr, Label1);
  // The model was detached first, so it never reads rows_ while list_make_count rebuilds them.
  list_make_count(rows_, progress, &PzConv1);
  show_rows();
}

// The model keeps a pointer to rows_, so rows_ must not be rebuilt while shown; the destructor
// detaches it for the same reason.
void TExecuteDlg::show_rows() { model_->show_rows(&rows_); }

bool TExecuteDlg::has_rows() const { return model_->rowCount() > 0; }

int TExecuteDlg::selected_count() const {
  const std::vector<char> flags = selected_row_flags(*ListView1->selectionModel(), model_->rowCount());
  return static_cast<int>(std::count(flags.begin(), flags.end(), 1));
}

// Gives each selected row's own number field, in list order, not its position in the view.
std::vector<std::int32_t> TExecuteDlg::selected_numbers() const {
  std::vector<std::int32_t> numbers;
  const std::vector<char> flags = selected_row_flags(*ListView1->selectionModel(), model_->rowCount());
  for (std::size_t i = 0; i < flags.size(); ++i)
    if (flags[i]) numbers.push_back(model_->row_at(static_cast<int>(i)).number);
  return numbers;
}

void TExecuteDlg::select_all_rows() {
  const int n = model_->rowCount();
  // Intervals are inclusive: rows 0 to n - 1 cover the whole list.
  if (n > 0) select_row_intervals(*ListView1->selectionModel(), {{0, n - 1}});
}

void TExecuteDlg::select_all_and_focus() {
  // With no rows, focus goes to Exit instead.
  if (!has_rows()) {
    CancelBtn->setFocus();
    return;
  }
  select_all_rows();
  ListView1->setFocus();
}

void TExecuteDlg::focus_list_if_rows() {
  if (has_rows()) ListView1->setFocus();
}

void TExecuteDlg::ListView1SelectItem() {
  // While a search runs, every action stays disabled whatever is selected.
  if (searching_) return;
  const bool any = selected_count() > 0;
  Button3->setEnabled(any);
  Button2->setEnabled(any);
  OKBtn->setEnabled(any);
}

void TExecuteDlg::Button1Click() {
  select_all_rows();
  focus_list_if_rows();
}

void TExecuteDlg::ListView1ColumnClick(int column) {
  // result_sort_click turns the current state and the clicked column into the next state; the rows
  // are sorted by it at once.
  result_sort() = result_sort_click(result_sort(), column);
  sort_list();
}

void TExecuteDlg::sort_list() {
  // Each cell's text is converted once per sort.
  QCollator collator = make_collator();
  std::unordered_map<const std::string*, QString> texts;
  auto text_of = [&](const std::string& cell) -> const QString& {
    auto it = texts.find(&cell);
    if (it == texts.end()) it = texts.emplace(&cell, from_cp932(cell)).first;
    return it->second;
  };
  const sort_text_compare compare_text = [&](const std::string& a, const std::string& b) {
    return collator.compare(text_of(a), text_of(b));
  };
  // State and viewcls are read once, so every comparison in one sort uses the same rules.
  const std::int32_t state = result_sort();
  const int viewcls = g_sys_settings.viewcls;
  // Every comparison goes through the state, so the list's own order is
  // always "ascending" by it.
  model_->sort_rows([&](const result_row& a, const result_row& b) {
    return result_sort_compare(a, b, state, viewcls, compare_text) < 0;
  });
}

void TExecuteDlg::PopupMenu1Popup() {
  const int selected = selected_count();
  // Every action needs a selection. Edit also needs exactly one row and both editor and editopt
  // set; the static-analysis action needs the tool.
  for (QAction* a : {N1, S1, E1, X1}) a->setVisible(selected > 0);
  if (selected > 1) E1->setVisible(false);
  if (g_sys_settings.editor[0] == '\0' || g_sys_settings.editopt[0] == '\0') E1->setVisible(false);
  if (pavl_tool_present() != 1) X1->setVisible(false);
}

// ---- opening rows, properties, static analysis ----

void TExecuteDlg::ListView1DblClick() {
  if (searching_) return;
  // The rows are marked first. When open_selected_link returns -1, one selected row with Button3
  // enabled runs the tool. Otherwise the property window opens if open_source_at_line also returns
  // -1 and rows are selected.
  mark_selected_mod(selected_numbers());
  if (open_selected_link() == -1) {
    if (Button3->isEnabled() && selected_count() == 1) {
      X1Click();
    } else if (open_source_at_line() == -1 && selected_count() > 0) {
      show_property_window();
    }
  }
  focus_list_if_rows();
}

void TExecuteDlg::E1Click() {
  mark_selected_mod(selected_numbers());
  // The source is opened at its line only when open_selected_link returns -1.
  if (open_selected_link() == -1) open_source_at_line();
  focus_list_if_rows();
}

void TExecuteDlg::Button2Click() {
  if (selected_count() > 0) {
    mark_selected_mod(selected_numbers());
    show_property_window();
  }
  focus_list_if_rows();
}

void TExecuteDlg::show_property_window() {
  // Built on first use and kept. After the modal run, FormActivate refreshes the list if this
  // window is still visible.
  if (property_window_ == nullptr) property_window_ = new TOKBottomDlg1(this);
  property_window_->exec();
  program_window_closed();
}

void TExecuteDlg::X1Click() {
  // A tool that has gone missing hides its button, and the panel is relaid out.
  if (pavl_tool_present() != 1) {
    Button3->hide();
    FormResize();
    return;
  }
  mark_selected_mod(selected_numbers());
  if (selected_count() == 1) {
    mod_totals totals;
    QtProgress progress(nullptr, Label2);
    // For one row, the totals are computed into the hidden Label2 before the data file is written.
    // The tool is launched only when writing returns 0, with the held-Shift flag.
    total_selected_mod(totals, progress);
    if (pavl_data_write() == 0) pavl_launch(pavl_shift(), pump_events);
    return;
  }
  StaticAnalysisDialogs* dialogs = static_analysis_dialogs();
  if (dialogs == nullptr) return;
  // The batch runs over the marked rows; the count is taken before the
  // dialog, whose closing selects every row again.
  const std::int32_t rows = marked_count();
  const bool ok = dialogs->output_folder(this);
  program_window_closed();
  if (!ok) return;
  pavl_batch_set(0, rows);
  dialogs->run_batch(this);
  program_window_closed();
}

// ---- saving ----

bool TExecuteDlg::ask_save(int window, std::int32_t& mode, int* kind, std::string* file_name) {
  // mode is the stored 0-based choice and the picker index is 1-based: mode 2 preselects filter 3.
  // A cancel leaves mode unchanged, and so does an index of 0 from an unmatched filter.
  int count = 0;
  const save_filter* filters = save_filters(window, &count);
  QStringList filter_list;
  for (int i = 0; i < count; ++i) filter_list << QString::fromLatin1(filters[i].caption);
  int index = mode + 1;
  QString name;
  if (!save_picker_(this, QString::fromLatin1(output_type_ext(window, mode)), filter_list, index, name)) return false;
  if (index >= 1) mode = index - 1;
  *file_name = to_cp932(name);
  *kind = save_kind_for(window, file_name->c_str(), index);
  return true;
}

void TExecuteDlg::OKBtnClick() {
  if (selected_count() == 0) return;
  mark_selected_mod(selected_numbers());
  int kind = 0;
  std::string name;
  if (ask_save(0, g_sys_settings.stpsvmode, &kind, &name)) {
    const int result = save_count_report(kind, name.c_str(), &PzConv1);
    // Any nonzero result is reported with the file name.
    if (result != 0) report_save_failed(name.c_str(), result, 0, nullptr);
  }
  focus_list_if_rows();
}

// ---- keyword search ----

keyword_list TExecuteDlg::keyword_box() const {
  keyword_list list;
  // Both the typed text and every item are given in cp932.
  list.text = to_cp932(ComboBox2->currentText());
  for (int i = 0; i < ComboBox2->count(); ++i) list.items.push_back(to_cp932(ComboBox2->itemText(i)));
  return list;
}

void TExecuteDlg::set_keyword_box(const keyword_list& list) {
  // The keyword box keeps its items sorted as the user's locale sorts them.
  QStringList items;
  for (const std::string& item : list.items) items << from_cp932(item);
  QCollator collator = make_collator();
  std::stable_sort(items.begin(), items.end(),
                   [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
  // Signals are blocked so that rebuilding the items fires no handler.
  ComboBox2->blockSignals(true);
  ComboBox2->clear();
  ComboBox2->addItems(items);
  ComboBox2->setEditText(from_cp932(list.text));
  ComboBox2->blockSignals(false);
}

void TExecuteDlg::ComboBox1Select(int index) {
  // The search kind is the item index plus 1. Choosing kind 5 empties the keyword text;
  // Button4Click searches the chosen result files even with no text.
  g_sys_settings.schmode = index + 1;
  ComboBox2->setEnabled(true);
  if (index + 1 == 5) ComboBox2->setEditText(QString());
}

void TExecuteDlg::D1Click() {
  if (!platform::ask_yes_no(kAskDeleteKeywords)) return;
  keyword_list list;
  // An empty list is saved and then loaded back, so the box shows whatever the key file holds
  // afterwards.
  keyfile_save(list);
  keyfile_load(list);
  list.text.clear();
  set_keyword_box(list);
}

void TExecuteDlg::set_search_running(bool running) {
  searching_ = running;
  // At the end, "Exit" and the static-analysis button follow the list.
  if (running) {
    // Exit and Button3 are only disabled here; after the search, Button4Click and the selection
    // enable them again.
    CancelBtn->setEnabled(false);
    Button3->setEnabled(false);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{OKBtn, Button1, Button2, Button4, ComboBox1, ComboBox2, CheckBox1})
    w->setEnabled(!running);
  // Abort replaces Search while running and is the only enabled action.
  Button5->setEnabled(running);
  Button4->setVisible(!running);
  Button5->setVisible(running);
}

void TExecuteDlg::end_search() {
  // The bar and label are reset whether the search ran or not, and a close held by done is carried
  // out now.
  ProgressBar1->setValue(0);
  Label1->setText(kUnderSuspension);
  if (close_pending_) {
    close_pending_ = false;
    reject();
  }
}

bool TExecuteDlg::prepare_search(char (&text)[kKeywordSize]) {
  // The keyword and "And" are read before the result-file dialog opens: its
  // closing activates the window again, which empties the keyword box.
  g_sys_settings.andsch = CheckBox1->isChecked() ? 1 : 0;
  keyword_list list = keyword_box();
  if (g_sys_settings.schmode == 5) {
    StaticAnalysisDialogs* dialogs = static_analysis_dialogs();
    const bool ok = dialogs != nullptr && dialogs->result_files(this);
    if (dialogs != nullptr) program_window_closed();
    // A cancelled or unavailable result-file dialog puts the keyword box back as it was read and
    // stops the search.
    if (!ok) {
      set_keyword_box(list);
      return false;
    }
  }
  // The keyword joins the history before the box is rebuilt. copy_cut fits the text into the
  // kKeywordSize buffer.
  keyword_remember(list);
  set_keyword_box(list);
  copy_cut(text, list.text.c_str());
  return true;
}

void TExecuteDlg::Button4Click() {
  const int kind = g_sys_settings.schmode;
  char text[kKeywordSize];
  if (!prepare_search(text)) return;
  const int c = count_search_column(g_sys_settings.viewcls, g_sys_settings.cmtspccnt);
  // A keyword, or the result-file kind, sets one slot and shows the search column, captioned with
  // kWarningColumn for kind 5. An empty keyword sets no slot and removes the column.
  if (text[0] != '\0' || kind == 5) {
    set_keyword(0, text);
    set_keyword_slots(1);
    if (kind == 5) {
      count_search_column_show(columns_, c, kWarningColumn);
      search_title_set(1, "");
    } else {
      count_search_column_show(columns_, c, text);
      search_title_set(0, text);
    }
    apply_columns();
  } else {
    set_keyword(0, text);
    set_keyword_slots(0);
    if (count_search_column_remove(columns_, c) == 1) {
      apply_columns();
      search_title_set(-1, "");
    }
  }

  if (get_keyword_slots() > 0) {
    set_search_running(true);
    set_stop(0);
    QtProgress progress(ProgressBar1, Label1);
    // A failed or stopped search shows nothing: the hits stand as it left them.
    if (g_current_side == 0) {
      if (kind == 5)
        csvtally_after(progress);
      else
        keysearch_after(progress, PzConv1);
    } else {
      if (kind == 5)
        csvtally_before(progress);
      else
        keysearch_before(progress, PzConv1);
    }
    // Cleared before the refill so that ListView1SelectItem, which returns early while searching_
    // is set, enables the buttons for the reselected rows.
    searching_ = false;
    result_sort() = 1;
    fill_list();
    CancelBtn->setEnabled(true);
    select_all_and_focus();
    set_search_running(false);
    // The column just added stands at the right end, often past the view:
    // it is shown beside the names instead.
    show_search_columns(ListView1, name_columns(g_sys_settings.viewcls), c, 1);
  }
  end_search();
}

void TExecuteDlg::Button5Click() {
  // Sets the stop flag that Button4Click reset to 0 before starting; the button is disabled so
  // that repeated clicks do nothing.
  set_stop(1);
  Button5->setEnabled(false);
}
