/*
 * The main window of the line counter: two side groups hold the file lists after and before
 * change, a third list shows the extension definition files, and a progress group reports on the
 * work. File lists are filled through set_file_list, which wraps register_path in BeforeEnabled
 * and AfterEnabled, so Execstop1's enabled state marks a run in progress and the list handlers
 * refuse input meanwhile. Each row keeps its CP932 path beside its shown text, and copies, runs
 * and reports read those bytes. Activations (being shown, the application becoming active, a
 * program form closing) are deferred through schedule_activation to FormActivate, whose first full
 * pass runs the auto-execution and may end the program. Runs go through MainRunHost, through which
 * the engine steps drive the window's enabling, lists and result windows.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QCloseEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "config/autoexec_file.h"
#include "config/fixed_text.h"
#include "config/lang_def_file.h"
#include "config/path_join.h"
#include "config/pavl_state.h"
#include "config/settings_access.h"
#include "config/settings_file.h"
#include "config/startup.h"
#include "config/sysext_load.h"
#include "config/text_utils.h"
#include "engine/compare/base_folder.h"
#include "engine/compare/file_registration.h"
#include "engine/compare/run_steps.h"
#include "engine/count/stop_flag.h"
#include "platform/codepage.h"
#include "platform/process.h"
#include "platform/user_message.h"
#include "results/editor_handoff.h"
#include "results/factory_reset.h"
#include "results/pavl_launch.h"
#include "ui/autoexec_editor_dialog.h"
#include "ui/column_fit.h"
#include "ui/window_pickers.h"
#include "ui/program_state.h"
#include "ui/program_windows.h"
#include "ui/qt_messages.h"
#include "ui/qt_progress.h"
#include "ui/text_convert.h"
#include "ui/unregistered_files_dialog.h"

namespace {

// A left-out path and why, as the user knows the path: the name the system
// gives it where CP932 cannot hold it.
QString left_out_line(const left_out_path& p) {
  // The system path is stored only where it differs from the CP932 form; empty means the CP932
  // text already shows the path as the user knows it.
  const QString path = p.system_path.empty() ? from_cp932(p.path) : QString::fromUtf8(p.system_path);
  return path + " (" + QString::fromUtf8(omission_text(p.why)) + ")";
}

constexpr const char* kIdleText = "Under suspension";
constexpr const char* kDefinitionError = "Unable to add extension information file.";

// The definition error with, on a line each, the files that failed and why.
void warn_definition_error() {
  const std::string failures = edt_take_failures();
  // With no failure text the bare message is shown, without a trailing line break.
  platform::show_warning(failures.empty() ? kDefinitionError
                                         : (std::string(kDefinitionError) + "\n" + failures).c_str());
}

// How long the splash window stays up, in milliseconds, unless it is clicked; FormCreate's wait
// loop compares its timer with it.
constexpr int kSplashMs = 3000;

// The CP932 path of a row is kept beside its shown text, so that the bytes
// that runs and reports use are exactly those that registration produced.
constexpr int kPathRole = Qt::UserRole;

std::string row_path_of(const QTreeWidgetItem* item) {
  // Column 1 carries the bytes in its user role; toStdString of the byte array keeps them
  // unconverted.
  return item->data(1, kPathRole).toByteArray().toStdString();
}

void set_row_path(QTreeWidgetItem* item, const char* path) {
  // Both writes are needed: the role holds the bytes that runs and reports use, while the text is
  // only how the path is shown.
  item->setData(1, kPathRole, QByteArray(path));
  item->setText(1, from_cp932(path));
}

// A file list as file registration sees it.
class ListViewRows final : public FileListRows {
 public:
  // Registration sees rows by index: row i is the i-th top-level item, so the order is the list's
  // current display order, including any sort.
  explicit ListViewRows(QTreeWidget* view) : view_(view) {}
  int row_count() const override { return view_->topLevelItemCount(); }
  std::string row_path(int row) const override { return row_path_of(view_->topLevelItem(row)); }
  void set_row_path(int row, const char* path) override { ::set_row_path(view_->topLevelItem(row), path); }
  void add_row(const char* number, const char* path, const char* ext) override {
    // The path column starts empty; set_row_path then fills both its shown text and its byte role.
    auto* item = new QTreeWidgetItem({from_cp932(number), QString(), from_cp932(ext)});
    ::set_row_path(item, path);
    view_->addTopLevelItem(item);
  }
  void clear() override { view_->clear(); }

 private:
  QTreeWidget* view_;
};

// The definitions list as edt_list_fill fills it.
class DefinitionRows final : public EdtListView {
 public:
  explicit DefinitionRows(QTreeWidget* view) : view_(view) {}
  // The first selected row from the top, or -1 without a selection; with several selected only the
  // topmost counts.
  int selected_row() const override {
    for (int i = 0; i < view_->topLevelItemCount(); ++i)
      if (view_->topLevelItem(i)->isSelected()) return i;
    return -1;
  }
  void clear() override { view_->clear(); }
  void add_row(const char* caption, const char* name, const char* file) override {
    view_->addTopLevelItem(new QTreeWidgetItem({from_cp932(caption), from_cp932(name), from_cp932(file)}));
  }
  void select_row(int row) override {
    QTreeWidgetItem* item = view_->topLevelItem(row);
    if (item == nullptr) return;
    item->setSelected(true);
    // NoUpdate moves the current item without changing which rows are selected.
    view_->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
  }

 private:
  QTreeWidget* view_;
};

// The CP932 form of a path that came from the desktop. False when CP932
// cannot hold it or it is too long for the program's path buffers; shown is
// then what the unregistered-files list shows for it.
bool program_path(const QString& text, char (&out)[kPathSize], std::string* shown) {
  bool lossless = true;
  // The conversion reports through lossless whether every character had a CP932 form; shown gets
  // the converted text either way, so a failing path can still be listed.
  const std::string cp932 = platform::utf8_to_cp932(text.toStdString(), &lossless);
  *shown = cp932;
  // A path CP932 holds but that does not fit kPathSize also gives false.
  return lossless && copy_if_fits(out, cp932.c_str());
}

// The lines of a text as a text list splits them: CR LF, LF or CR end a line,
// and a line end at the very end opens no further line.
QStringList split_lines(const QString& text) {
  QStringList lines;
  QString current;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == '\r' || c == '\n') {
      lines << current;
      current.clear();
      // CR followed by LF counts as one line end, by skipping the LF. Example: "a\r\nb\rc" gives
      // "a", "b", "c"; "a\n\nb" gives "a", "", "b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
    }
  }
  // Only text after the last line end makes a further line, so "a\n" gives one line and an empty
  // text gives none.
  if (!current.isEmpty()) lines << current;
  return lines;
}

QTreeWidget* make_list(QWidget* parent, const char* name, const QStringList& columns, const QList<int>& widths) {
  auto* view = new QTreeWidget(parent);
  view->setObjectName(name);
  view->setColumnCount(static_cast<int>(columns.size()));
  view->setHeaderLabels(columns);
  // Without root decoration the rows show flat, with no tree indentation.
  view->setRootIsDecorated(false);
  view->setUniformRowHeights(true);
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The list sorts itself on a header click (list_column_click); Qt's own
  // sorting stays off, which would also make the header unclickable.
  view->setSortingEnabled(false);
  view->header()->setSectionsClickable(true);
  view->setAllColumnsShowFocus(true);
  fit_column_widths(view, widths);
  return view;
}

// A file list's columns: "No." and "Extension" as wide as designed or as
// their captions need, "Path" as wide as what is left of the list's width
// (at least its caption), so that every column shows without scrolling.
void fit_file_list_columns(QTreeWidget* view) {
  // room is the list's inner width less a vertical scroll bar's width, reserved whether or not the
  // bar shows. Example: inner width 294, bar 16, "No." 48 and "Extension" 40 leave 190 for "Path",
  // unless its caption needs more.
  const int room = view->contentsRect().width() - view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
  const int path = room - view->columnWidth(0) - view->columnWidth(2);
  view->setColumnWidth(1, std::max(view->header()->sectionSizeHint(1), path));
}

QPixmap logo_pixmap(const QSize& size) {
  QPixmap pixmap(size);
  pixmap.fill(QColor(0x1f, 0x4e, 0x79));
  QPainter p(&pixmap);
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setBold(true);
  f.setPointSize(12);
  p.setFont(f);
  // The name is centred in the area above the bottom 28 pixels; the tagline below wraps within the
  // band from 40 pixels down, 4 pixels in from each side.
  p.drawText(pixmap.rect().adjusted(0, 0, 0, -28), Qt::AlignCenter, "Mirto-lumo!");
  f.setBold(false);
  f.setPointSize(7);
  p.setFont(f);
  p.drawText(pixmap.rect().adjusted(4, 40, -4, -8), Qt::AlignCenter | Qt::TextWordWrap,
             "High performance line counter");
  return pixmap;
}

bool equals_ascii_nocase(const std::string& a, const char* b) {
  // Lengths are compared first, so the loop never reads past the end of b. Example: "/NS" equals
  // "/ns".
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool begins_ascii_nocase(const std::string& a, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  // The prefix is compared only when a is at least as long. Example: "/Afile.lmc" begins with
  // "/a".
  return a.size() >= n && equals_ascii_nocase(a.substr(0, n), prefix);
}

// Hands every event of the application to the main window's hook.
class AppHookFilter final : public QObject {
 public:
  explicit AppHookFilter(TSDIAppForm* form) : form_(form) {}
  // AppMessage returns false on every path, so every event still reaches its target after the hook
  // has seen it.
  bool eventFilter(QObject* watched, QEvent* event) override { return form_->AppMessage(watched, event); }

 private:
  TSDIAppForm* form_;
};

}  // namespace

int list_sort_compare(const QTreeWidgetItem* a, const QTreeWidgetItem* b, int state) {
  // state is +-(column + 1); a state of 0 also yields a column below 1 and falls into the numeric
  // case.
  const int column = std::abs(state) - 1;
  if (column <= 0) {
    const long long x = a->text(0).toLongLong();
    const long long y = b->text(0).toLongLong();
    if (x == y) return 0;
    // "No." compares as numbers, not text. Example: with state 1, a = 2 and b = 10 give -1, so 2
    // sorts before 10; with state -1 the result is 1 and 10 comes first.
    return y < x ? state : -state;
  }
  // Other columns compare case-folded and locale-aware; the result is reduced to -1, 0 or 1 and
  // multiplied by state, so it can be for example -3 for column 2, and callers read only its sign.
  const int c = QString::localeAwareCompare(a->text(column).toCaseFolded(), b->text(column).toCaseFolded());
  return (c < 0 ? -1 : (c > 0 ? 1 : 0)) * state;
}

// ---- creation ----

TSDIAppForm::TSDIAppForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName("TSDIAppForm");
  create_actions();
  create_menu_and_tool_bar();
  create_controls();
  connect_signals();
  // The progress reporter writes to ProgressBar1 and Label1, so it can only be made after
  // create_controls.
  progress_ = std::make_unique<QtProgress>(ProgressBar1, Label1);
  // Empty last-folder buffers make folder_select and FormClose read the stored folder names before
  // they use them.
  g_last_after_folder[0] = '\0';
  g_last_before_folder[0] = '\0';
  // Execstop1 disabled is the idle state; run_in_progress reads exactly this flag.
  Execstop1->setEnabled(false);
}

TSDIAppForm::~TSDIAppForm() {
  if (app_hook_) qApp->removeEventFilter(app_hook_.get());
  forget_program_windows();
}

void TSDIAppForm::create_actions() {
  auto make = [this](QAction*& action, const char* name, const char* caption, const char* hint,
                     QStyle::StandardPixmap icon) {
    action = new QAction(style()->standardIcon(icon), caption, this);
    action->setObjectName(name);
    action->setStatusTip(hint);
    action->setToolTip(hint);
    // Menu icons start hidden; the first activation shows them or not from menuicon_get.
    action->setIconVisibleInMenu(false);
  };
  make(Afoldersel1, "Afoldersel1", "Select Folder &After Change", "Selects the folder stored with files after change",
       QStyle::SP_DirOpenIcon);
  make(Bfoldersel1, "Bfoldersel1", "Select Folder &Before Change",
       "Selects the folder stored with files before change", QStyle::SP_DirIcon);
  make(Afiledel1, "Afiledel1", "Delete Selected File After &Change", "Deletes the selected files after change",
       QStyle::SP_TrashIcon);
  make(Bfiledel1, "Bfiledel1", "&Delete Selected File Before Change", "Deletes the selected files before change",
       QStyle::SP_DialogDiscardButton);
  make(Openauto1, "Openauto1", "&Open File Auto Execution", "Open file of Auto execution",
       QStyle::SP_DialogOpenButton);
  make(Saveauto1, "Saveauto1", "&Save File Auto Execution", "Save file of Auto execution",
       QStyle::SP_DialogSaveButton);
  make(Opensys1, "Opensys1", "Open File S&ystem", "Open file of System", QStyle::SP_FileDialogStart);
  make(Savesys1, "Savesys1", "Sa&ve File System", "Save file of System", QStyle::SP_DriveFDIcon);
  make(Exit1, "Exit1", "E&xit", "Exits Mirto-lumo!", QStyle::SP_DialogCloseButton);
  make(Systemedit1, "Systemedit1", "&System Setting", "Changes system setting data",
       QStyle::SP_FileDialogDetailedView);
  make(Astepcnt1, "Astepcnt1", "Count Number of Steps &After Change", "Counts the number of steps after change",
       QStyle::SP_MediaPlay);
  make(Bstepcnt1, "Bstepcnt1", "Count Number of Steps &Before Change", "Counts the number of steps before change",
       QStyle::SP_MediaSeekBackward);
  make(Modulecmp1, "Modulecmp1", "&Compare Steps",
       "Compares the steps between the file after change and the file before change",
       QStyle::SP_FileDialogContentsView);
  make(Execstop1, "Execstop1", "Ab&ort", "Aborts execution", QStyle::SP_BrowserStop);
  make(Mirtohelp1, "Mirtohelp1", "Mirto-lumo! &Help", "Displays help topic of Mirto-lumo!",
       QStyle::SP_DialogHelpButton);
  make(mirtosupport, "mirtosupport", "Mirto-lumo! &Latest information", "Accesses to the latest information page",
       QStyle::SP_DriveNetIcon);
  make(Mirtoabout1, "Mirtoabout1", "&About Mirto-lumo!", "Displays program version of Mirto-lumo!",
       QStyle::SP_MessageBoxInformation);
  // The actions switched off during a run; Execstop1 and the three help actions are not in the
  // list and stay usable.
  run_disabled_actions_ = {Afoldersel1, Bfoldersel1, Afiledel1, Bfiledel1, Exit1,     Openauto1, Saveauto1,
                           Opensys1,    Savesys1,    Systemedit1, Astepcnt1, Bstepcnt1, Modulecmp1};
}

void TSDIAppForm::create_menu_and_tool_bar() {
  auto heading = [this](const char* name, const char* caption, const char* hint) {
    QMenu* menu = menuBar()->addMenu(caption);
    menu->setObjectName(QString(name) + "Menu");
    // The menu's own action takes the heading's name and the menu takes name + "Menu", so both can
    // be found by object name.
    menu->menuAction()->setObjectName(name);
    menu->menuAction()->setStatusTip(hint);
    return menu;
  };
  menuBar()->setObjectName("MainMenu1");
  QMenu* file = heading("Filesel1", "&File", "Operates file");
  file->addActions({Afoldersel1, Bfoldersel1, Afiledel1, Bfiledel1});
  file->addSeparator();
  file->addActions({Openauto1, Saveauto1});
  file->addSeparator();
  file->addActions({Opensys1, Savesys1});
  file->addSeparator();
  file->addAction(Exit1);
  heading("Editsel1", "&Edit", "Edits the data")->addAction(Systemedit1);
  heading("Execsel1", "&Execute", "Counts number of steps or compares steps")
      ->addActions({Astepcnt1, Bstepcnt1, Modulecmp1, Execstop1});
  heading("Helpsel1", "&Help", "Displays help topics and program version")
      ->addActions({Mirtohelp1, mirtosupport, Mirtoabout1});

  ToolBar1 = addToolBar("ToolBar1");
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setIconSize(QSize(16, 16));
  ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
  ToolBar1->addActions({Afoldersel1, Bfoldersel1, Afiledel1, Bfiledel1});
  ToolBar1->addSeparator();
  ToolBar1->addAction(Systemedit1);
  ToolBar1->addSeparator();
  ToolBar1->addActions({Astepcnt1, Bstepcnt1, Modulecmp1, Execstop1});
  statusBar()->setObjectName("StatusBar");
  statusBar()->setSizeGripEnabled(false);
  LeftOutLabel = new QLabel(statusBar());
  LeftOutLabel->setObjectName("LeftOutLabel");
  LeftOutLabel->setTextFormat(Qt::PlainText);
  // A stretch of 1 lets the left-out label take the status bar's whole free width.
  statusBar()->addWidget(LeftOutLabel, 1);
}

void TSDIAppForm::create_controls() {
  setWindowTitle("Mirto-lumo! (High performance line counter)");
  // The flags leave out a maximise button; together with setFixedSize the window keeps one size.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setContextMenuPolicy(Qt::NoContextMenu);

  auto* central = new QWidget(this);
  central->setObjectName("ClientArea");
  setCentralWidget(central);

  auto side_group = [central](QGroupBox*& group, QLineEdit*& edit, QTreeWidget*& list, const char* group_name,
                              const char* title, const char* edit_name, const char* list_name, int left) {
    group = new QGroupBox(title, central);
    group->setObjectName(group_name);
    group->setGeometry(left, 2, 310, 286);
    edit = new QLineEdit(group);
    edit->setObjectName(edit_name);
    edit->setGeometry(8, 20, 294, 22);
    edit->setMaxLength(521);
    list = make_list(group, list_name, {"No.", "Path", "Extension"}, {48, 270, 0});
    list->setGeometry(8, 46, 294, 232);
    // The columns are fitted after setGeometry, so contentsRect already holds the list's real
    // size.
    fit_file_list_columns(list);
  };
  side_group(GroupBox1, Edit2, ListView1, "GroupBox1", "Folder information after change", "Edit2", "ListView1", 4);
  side_group(GroupBox2, Edit3, ListView2, "GroupBox2", "Folder information before change", "Edit3", "ListView2",
             319);

  // The definitions list is as wide as its columns (and a vertical scroll
  // bar) need; its group and the progress group beside it follow.
  GroupBox3 = new QGroupBox("Target extension", central);
  GroupBox3->setObjectName("GroupBox3");
  ListView3 = make_list(GroupBox3, "ListView3", {"No.", "Extension", "File name"}, {30, 36, 66});
  // The definitions list does not sort.
  ListView3->header()->setSectionsClickable(false);
  int columns = 0;
  for (int k = 0; k < 3; ++k) columns += ListView3->columnWidth(k);
  // The list's width is the sum of its columns, its frame on both sides and a vertical scroll bar,
  // with a floor of 156.
  const int list_width = std::max(156, columns + 2 * ListView3->frameWidth() +
                                           ListView3->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                                           ListView3));
  ListView3->setGeometry(8, 18, list_width, 110);
  const int button_left = 8 + list_width + 6;
  Button2 = new QPushButton("Add", GroupBox3);
  Button2->setObjectName("Button2");
  Button2->setGeometry(button_left, 18, 58, 25);
  Button1 = new QPushButton("Remove", GroupBox3);
  Button1->setObjectName("Button1");
  Button1->setGeometry(button_left, 48, 58, 25);
  // The group spans the list, a gap of 6, the 58-wide buttons and a margin of 8, at least 236.
  // Example: a list width of 156 puts the buttons at 170 and gives exactly 236.
  GroupBox3->setGeometry(4, 292, std::max(236, button_left + 58 + 8), 136);

  GroupBox4 = new QGroupBox("Progress information", central);
  GroupBox4->setObjectName("GroupBox4");
  const int progress_left = GroupBox3->geometry().right() + 5;
  // The progress group starts 5 pixels right of GroupBox3 and ends at x 508. Example: GroupBox3 at
  // 4 with width 236 has right() 239, so the progress group starts at 244 and is 264 wide.
  GroupBox4->setGeometry(progress_left, 292, 508 - progress_left, 136);
  Label1 = new QLabel(kIdleText, GroupBox4);
  Label1->setObjectName("Label1");
  Label1->setGeometry(10, 20, GroupBox4->width() - 20, 70);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setWordWrap(true);
  ProgressBar1 = new QProgressBar(GroupBox4);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setGeometry(10, 100, GroupBox4->width() - 20, 20);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);

  Image1 = new QLabel(central);
  Image1->setObjectName("Image1");
  Image1->setGeometry(514, 298, 115, 130);
  // The pixmap is made at the label's own size, so the logo fills the label without scaling.
  Image1->setPixmap(logo_pixmap(Image1->size()));
  Image1->setCursor(Qt::PointingHandCursor);

  // The client area below the menu is 633 x 484.
  setFixedSize(633, 484 + menuBar()->sizeHint().height());
}

void TSDIAppForm::connect_signals() {
  connect(Afoldersel1, &QAction::triggered, this, &TSDIAppForm::Afoldersel1Execute);
  connect(Bfoldersel1, &QAction::triggered, this, &TSDIAppForm::Bfoldersel1Execute);
  connect(Afiledel1, &QAction::triggered, this, &TSDIAppForm::Afiledel1Execute);
  connect(Bfiledel1, &QAction::triggered, this, &TSDIAppForm::Bfiledel1Execute);
  connect(Openauto1, &QAction::triggered, this, &TSDIAppForm::N2Click);
  connect(Saveauto1, &QAction::triggered, this, &TSDIAppForm::S1Click);
  connect(Opensys1, &QAction::triggered, this, &TSDIAppForm::Opensys1Execute);
  connect(Savesys1, &QAction::triggered, this, &TSDIAppForm::Savesys1Execute);
  connect(Exit1, &QAction::triggered, this, &TSDIAppForm::Exit1Execute);
  connect(Systemedit1, &QAction::triggered, this, &TSDIAppForm::Systemedit1Execute);
  connect(Astepcnt1, &QAction::triggered, this, &TSDIAppForm::Astepcnt1Execute);
  connect(Bstepcnt1, &QAction::triggered, this, &TSDIAppForm::Bstepcnt1Execute);
  connect(Modulecmp1, &QAction::triggered, this, &TSDIAppForm::Modulecmp1Execute);
  connect(Execstop1, &QAction::triggered, this, &TSDIAppForm::ExecstopItemClick);
  connect(Mirtohelp1, &QAction::triggered, this, &TSDIAppForm::Mirtohelp1Execute);
  connect(mirtosupport, &QAction::triggered, this, &TSDIAppForm::mirtosupportExecute);
  connect(Mirtoabout1, &QAction::triggered, this, &TSDIAppForm::Mirtoabout1Execute);
  connect(Button1, &QPushButton::clicked, this, &TSDIAppForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TSDIAppForm::Button2Click);
  // Enter in a folder edit registers the typed path for that edit's side.
  connect(Edit2, &QLineEdit::returnPressed, this, [this] { typed_folder(0); });
  connect(Edit3, &QLineEdit::returnPressed, this, [this] { typed_folder(1); });
  connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { list_open_selected(0); });
  connect(ListView2, &QTreeWidget::itemDoubleClicked, this, [this] { list_open_selected(1); });
  connect(ListView3, &QTreeWidget::itemDoubleClicked, this, &TSDIAppForm::open_selected_definition);
  connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int c) { list_column_click(0, c); });
  connect(ListView2->header(), &QHeaderView::sectionClicked, this, [this](int c) { list_column_click(1, c); });
  // The main window filters these widgets for list keys and for the click on the logo, both
  // handled in eventFilter.
  for (QWidget* w : {static_cast<QWidget*>(ListView1), static_cast<QWidget*>(ListView2),
                     static_cast<QWidget*>(ListView3), static_cast<QWidget*>(Image1)})
    w->installEventFilter(this);
}

void TSDIAppForm::FormCreate(const std::vector<std::string>& params) {
  g_no_auto_run = 0;
  g_auto_exec_file[0] = '\0';
  bool splash = true;
  bool minimised = false;
  // Options are matched without regard to case; "/ns", "/na" and "/b" must match whole, while "/a"
  // takes the rest of its parameter as the auto-execution file, and a later "/a" replaces an
  // earlier one.
  for (const std::string& p : params) {
    if (equals_ascii_nocase(p, "/ns")) {
      splash = false;
    } else if (equals_ascii_nocase(p, "/na")) {
      g_no_auto_run = 1;
    } else if (equals_ascii_nocase(p, "/b")) {
      minimised = true;
    } else if (begins_ascii_nocase(p, "/a")) {
      copy_cut(g_auto_exec_file, p.c_str() + 2);
    }
  }

  // The splash shows only when a splash seam is set and "/ns" was not given; otherwise the
  // settings are reset at once.
  QWidget* splash_window = splash && seams_.open_splash ? seams_.open_splash(this) : nullptr;
  if (splash_window != nullptr) {
    splash_window->show();
    QElapsedTimer since;
    since.start();
    // One pass of events lets the splash paint before reset_all_settings runs behind it; the timer
    // started before the reset, so its time counts toward the 3 seconds.
    QCoreApplication::processEvents();
    reset_all_settings();
    while (since.elapsed() < kSplashMs) {
      // Events keep flowing in 20 ms slices with a 10 ms sleep between passes; a click on the
      // splash ends the wait early.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (seams_.splash_clicked && seams_.splash_clicked(splash_window)) break;
      QThread::msleep(10);
    }
    splash_window->close();
    delete splash_window;
  } else {
    reset_all_settings();
  }

  // The side groups take dropped files and folders; so do the controls in
  // them, which hand the drop to their side.
  for (QWidget* w : {static_cast<QWidget*>(GroupBox1), static_cast<QWidget*>(Edit2),
                     static_cast<QWidget*>(ListView1->viewport()), static_cast<QWidget*>(GroupBox2),
                     static_cast<QWidget*>(Edit3), static_cast<QWidget*>(ListView2->viewport())}) {
    w->setAcceptDrops(true);
    w->installEventFilter(this);
  }
  // The application-wide hook: F1 in any window and the activation of forms.
  if (!app_hook_) {
    app_hook_ = std::make_unique<AppHookFilter>(this);
    qApp->installEventFilter(app_hook_.get());
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
      if (state == Qt::ApplicationActive) schedule_activation();
    });
  }

  if (minimised) setWindowState(windowState() | Qt::WindowMinimized);
}

// ---- activation and shutdown ----

// Activations count only once the window has been shown: a box shown at
// start-up (a settings or definition file that does not load) activates the
// application before that, and the first activation, with the
// auto-execution, must follow the box instead of running inside it.
void TSDIAppForm::schedule_activation() {
  // At most one activation is queued at a time, and one asked for before the window is visible is
  // dropped.
  if (activation_pending_ || !isVisible()) return;
  activation_pending_ = true;
  // A zero timer runs the activation only after the current event has been handled, so it follows
  // any box that triggered it.
  QTimer::singleShot(0, this, [this] {
    activation_pending_ = false;
    // Visibility is checked again, since the window may have closed while the activation waited.
    if (isVisible()) FormActivate();
  });
}

void TSDIAppForm::FormActivate() {
  // g_activation_state runs 0 before the first activation, 1 after its one-time set-up, 2 while
  // the start-up auto-execution runs, and 3 after it.
  const bool first = g_activation_state == 0;
  if (g_activation_state == 0) {
    const bool icons = menuicon_get() == 1;
    for (QAction* a : findChildren<QAction*>()) a->setIconVisibleInMenu(icons);
    g_activation_state = 1;
    g_batch_run = 0;
    g_after_sort = 1;
    g_before_sort = 1;
  }
  // During a run an activation does only the one-time set-up above.
  if (run_in_progress()) return;
  int error = 0;
  // In state 2 an activation that arrives inside the start-up auto-execution skips reloading the
  // definitions.
  if (g_activation_state != 2) {
    progress_->set_label(kIdleText);
    int changed = 0;
    error = edt_reload_changed(&changed);
    if (error != 0) warn_definition_error();
    // The first full activation always fills the definitions list; later ones only when a
    // definition file changed.
    if (g_activation_state == 1 || changed != 0) fill_definitions();
  }
  // The auto-execution starts only when the definitions loaded without error; otherwise the state
  // stays 1 and the next activation tries again.
  if (g_activation_state == 1 && error == 0) {
    g_activation_state = 2;
    g_auto_from_menu = 0;
    AutoExecute();
    // A batch run closes the main window as soon as its auto-execution returns.
    if (g_batch_run == 1) close();
    g_activation_state = 3;
    startup_run_done(nullptr);
  } else if (first && no_display_) {
    startup_run_done(kDefinitionError);
  }
  if (seams_.clear_result_shift_flags) seams_.clear_result_shift_flags();
}

// The end of the first activation's auto-execution (or, without a display,
// of a first activation that could not start it): the exit status, its
// reason on standard error, and without a display the end of the program.
void TSDIAppForm::startup_run_done(const char* not_started) {
  std::string reason;
  // A run that never started always fails with kExitRunFailed; otherwise the status and its reason
  // come from the auto-execution's outcome.
  if (not_started != nullptr) {
    exit_status_ = kExitRunFailed;
    reason = std::string("the auto-execution did not start: ") + not_started;
  } else {
    exit_status_ = autoexec_exit_status(g_autoexec_outcome, no_display_, &reason);
    // The reports' names, as saved, for the script that started the run.
    if (g_autoexec_outcome.batch != 0)
      for (const std::string& name : g_autoexec_outcome.report_names) write_to_stdout(name.c_str());
    // Nobody sees the unregistered-files list of an unattended run.
    if (g_autoexec_outcome.batch != 0 || no_display_) {
      for (const left_out_path& p : g_autoexec_outcome.left_out) write_line_to_stderr("left out: " + left_out_line(p));
      for (const std::string& row : g_autoexec_outcome.rows_not_analysed)
        write_to_stderr(("not analysed: " + row).c_str());
    }
  }
  if (exit_status_ != 0) write_to_stderr(("the unattended run failed: " + reason).c_str());
  // closed_ keeps this from closing a window that a batch run has already closed.
  if (no_display_ && !closed_) close();
}

void TSDIAppForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Being shown activates the window.
  if (!event->spontaneous()) {
    last_active_form_ = this;
    schedule_activation();
  }
}

void TSDIAppForm::closeEvent(QCloseEvent* event) {
  // closed_ makes FormClose run once, however many close events arrive.
  if (!closed_) {
    closed_ = true;
    FormClose();
  }
  event->accept();
}

void TSDIAppForm::FormClose() {
  // When the folders were never fetched, the stored names are read first, so saving writes them
  // back unchanged.
  if (g_last_after_folder[0] == '\0') folder_name_get(g_last_after_folder, g_last_before_folder);
  folder_name_set(g_last_after_folder, g_last_before_folder);
  duzizavi_save_default();
  if (g_pavl_process != platform::kNoProcess) pavl_terminate();
  if (seams_.close_help) seams_.close_help();
}

bool TSDIAppForm::AppMessage(QObject* target, QEvent* event) {
  const QEvent::Type type = event->type();
  // Only widgets matter here; events for other objects pass by untouched.
  if (!target->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(target);
  if (type == QEvent::KeyPress) {
    // F1 anywhere in the program opens the help; the key goes on to its
    // target. A key travels up from the focus widget: it is taken once.
    auto* key = static_cast<QKeyEvent*>(event);
    // A key event is filtered again for each widget it is passed up to; accepting it only at the
    // focus widget, or at the active window when nothing has focus, opens the help once per press.
    if (key->key() == Qt::Key_F1 && !run_in_progress() &&
        (w == QApplication::focusWidget() || (QApplication::focusWidget() == nullptr && w == QApplication::activeWindow())))
      show_help();
  } else if (type == QEvent::Hide) {
    // A form of the program that closes over the main window hands the
    // activation back to it, also where no window manager says so.
    if (w != this && w->isWindow() && w->property("mirtoForm").toBool() && isVisible()) {
      last_active_form_ = this;
      schedule_activation();
    }
  } else if (type == QEvent::WindowActivate) {
    // Only the program's own forms count: closing a message box or a file
    // chooser does not re-activate the main window.
    if (w->isWindow() && (w == this || w->property("mirtoForm").toBool()) && w != last_active_form_) {
      last_active_form_ = w;
      if (w == this) schedule_activation();
    }
  }
  return false;
}

bool TSDIAppForm::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Keys in the three lists go to handle_list_key, whose true result swallows the key.
    if (watched == ListView1) return handle_list_key(0, key);
    if (watched == ListView2) return handle_list_key(1, key);
    if (watched == ListView3) return handle_list_key(2, key);
    return false;
  }
  if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
    if (watched == GroupBox1 || watched == Edit2 || watched == ListView1->viewport())
      return handle_drop_event(0, event);
    if (watched == GroupBox2 || watched == Edit3 || watched == ListView2->viewport())
      return handle_drop_event(1, event);
    return false;
  }
  // A release on the logo opens the information page and is swallowed.
  if (type == QEvent::MouseButtonRelease && watched == Image1) {
    mirtosupportExecute();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

bool TSDIAppForm::handle_drop_event(int side, QEvent* event) {
  auto* drop = static_cast<QDropEvent*>(event);
  // During a run, or without URLs, the drop is refused; returning true keeps the widget's own drop
  // handling from seeing it.
  const bool usable = !run_in_progress() && drop->mimeData() != nullptr && drop->mimeData()->hasUrls();
  if (!usable) {
    drop->ignore();
    return true;
  }
  // Enter and move events are accepted only to show the drop cursor; paths are collected on the
  // drop itself, and non-local URLs are skipped.
  drop->acceptProposedAction();
  if (event->type() == QEvent::Drop) {
    QStringList paths;
    for (const QUrl& url : drop->mimeData()->urls())
      if (url.isLocalFile()) paths << url.toLocalFile();
    // Registration may show a dialog: it runs once the drop is finished.
    QTimer::singleShot(0, this, [this, side, paths] { drop_paths(side, paths); });
  }
  return true;
}

// ---- enabling ----

void TSDIAppForm::BeforeEnabled() {
  for (QAction* a : run_disabled_actions_) a->setEnabled(false);
  // Enabling Execstop1 is what marks a run in progress for run_in_progress.
  Execstop1->setEnabled(true);
  Button1->setEnabled(false);
  Button2->setEnabled(false);
  Edit2->setEnabled(false);
  Edit3->setEnabled(false);
}

void TSDIAppForm::AfterEnabled() {
  for (QAction* a : run_disabled_actions_) a->setEnabled(true);
  Execstop1->setEnabled(false);
  Button1->setEnabled(true);
  Button2->setEnabled(true);
  Edit2->setEnabled(true);
  Edit3->setEnabled(true);
}

bool TSDIAppForm::run_in_progress() const { return Execstop1->isEnabled(); }

void TSDIAppForm::ExecstopItemClick() { set_stop(1); }

// ---- file registration ----

QTreeWidget* TSDIAppForm::list_of(int side) const { return side == 0 ? ListView1 : ListView2; }
QLineEdit* TSDIAppForm::folder_box_of(int side) const { return side == 0 ? Edit2 : Edit3; }
std::vector<std::string>& TSDIAppForm::folder_memo_of(int side) { return side == 0 ? Memo2 : Memo3; }

int TSDIAppForm::SetAfterFileList(char* path, int rows_before, int paths_given) {
  return set_file_list(0, path, rows_before, paths_given);
}

int TSDIAppForm::SetBeforeFileList(char* path, int rows_before, int paths_given) {
  return set_file_list(1, path, rows_before, paths_given);
}

int TSDIAppForm::set_file_list(int side, char* path, int rows_before, int paths_given,
                               std::vector<left_out_path>* omitted) {
  // The stop flag is cleared first, so an abort from an earlier run does not stop this
  // registration.
  set_stop(0);
  BeforeEnabled();
  progress_->set_label("Analyzing files");
  ListViewRows rows(list_of(side));
  registration_target target;
  target.side = side;
  target.list = &rows;
  target.unregistered = &Memo1;
  // Without an omitted list the window's own left_out_ gathers what is left out; the start-up run
  // passes its outcome's list instead.
  target.omitted = omitted != nullptr ? omitted : &left_out_;
  target.folders = &folder_memo_of(side);
  target.progress = progress_.get();
  const int result = register_path(path, rows_before, paths_given, target);
  // A result of -1 leaves the folder edit as it was; otherwise it shows the side's base folder
  // with the cursor at the start, so the folder's beginning is visible.
  if (result != -1) {
    folder_box_of(side)->setText(from_cp932(basefolder_get(side)));
    folder_box_of(side)->setCursorPosition(0);
  }
  set_idle_progress();
  AfterEnabled();
  return result;
}

void TSDIAppForm::set_idle_progress() {
  progress_->set_range(0, 100);
  progress_->set_label(kIdleText);
}

void TSDIAppForm::show_left_out(const std::vector<left_out_path>& paths) {
  if (paths.empty()) {
    LeftOutLabel->clear();
    LeftOutLabel->setToolTip(QString());
    return;
  }
  QStringList lines;
  for (const left_out_path& p : paths) lines << left_out_line(p);
  // Example: three left-out paths give "Left out of the list: 3 files: <first> and 2 more", and
  // the tooltip lists all three, one per line.
  const QString count = paths.size() == 1 ? QString("1 file") : QString::number(paths.size()) + " files";
  QString text = "Left out of the list: " + count + ": " + lines.first();
  if (lines.size() > 1) text += QString(" and %1 more").arg(lines.size() - 1);
  LeftOutLabel->setText(text);
  LeftOutLabel->setToolTip(lines.join('\n'));
}

void TSDIAppForm::leave_out_unholdable(const std::string& shown, const QString& given) {
  Memo1.push_back(shown);
  // The system path is kept only when the CP932 text does not read back as the given text.
  const std::string system_path = from_cp932(shown) == given ? std::string() : one_line_path(given.toStdString());
  left_out_.push_back({one_line_path(shown), omission::unholdable_name, system_path});
}

void TSDIAppForm::MemoDisp() {
  show_left_out(left_out_);
  // The left-out label is always updated; the unregistered-files dialog shows only when filechk is
  // 1 and Memo1 has lines.
  if (g_sys_settings.filechk != 1 || Memo1.empty()) return;
  TOKBottomDlg2& dialog = unregistered_dialog();
  dialog.set_lines(Memo1);
  dialog.exec();
}

TOKBottomDlg2& TSDIAppForm::unregistered_dialog() {
  // A program window of that name is used when there is one; otherwise one dialog owned by this
  // window is made once and marked mirtoForm, so AppMessage counts it as a program form.
  if (auto* d = qobject_cast<TOKBottomDlg2*>(program_window("TOKBottomDlg2"))) return *d;
  if (own_dialog2_ == nullptr) {
    own_dialog2_ = new TOKBottomDlg2(this);
    own_dialog2_->setProperty("mirtoForm", true);
  }
  return *own_dialog2_;
}

TOKBottomDlg6& TSDIAppForm::autoexec_editor() {
  if (auto* d = qobject_cast<TOKBottomDlg6*>(program_window("TOKBottomDlg6"))) return *d;
  if (own_dialog6_ == nullptr) {
    own_dialog6_ = new TOKBottomDlg6(this);
    own_dialog6_->setProperty("mirtoForm", true);
  }
  return *own_dialog6_;
}

std::vector<std::string> TSDIAppForm::file_rows(int side) const {
  const QTreeWidget* view = list_of(side);
  std::vector<std::string> rows;
  rows.reserve(static_cast<std::size_t>(view->topLevelItemCount()));
  // The byte paths in display order, as runs and auto-execution files take them.
  for (int i = 0; i < view->topLevelItemCount(); ++i) rows.push_back(row_path_of(view->topLevelItem(i)));
  return rows;
}

void TSDIAppForm::side_reset(int side) {
  QLineEdit* box = folder_box_of(side);
  box->clear();
  box->setFocus();
  // The side's root folder and base folder are cleared along with the edit, and focus goes to the
  // edit.
  set_root_folder(side, "");
  basefolder_clear(side);
  folder_memo_of(side).clear();
}

void TSDIAppForm::first_row_focus(int side) {
  QTreeWidget* view = list_of(side);
  // An empty list resets its side instead, so the folder edit shows nothing once the last row is
  // gone.
  if (view->topLevelItemCount() == 0) {
    side_reset(side);
    return;
  }
  QTreeWidgetItem* first = view->topLevelItem(0);
  first->setSelected(true);
  view->setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
  view->setFocus();
}

void TSDIAppForm::folder_select(int side) {
  if (g_last_after_folder[0] == '\0') folder_name_get(g_last_after_folder, g_last_before_folder);
  char* last = side == 0 ? g_last_after_folder : g_last_before_folder;
  char* other = side == 0 ? g_last_before_folder : g_last_after_folder;
  const QString chosen =
      pick_folder(this, side == 0 ? "Files after change" : "Files before change", from_cp932(last));
  // Any folder chosen counts: the root "/" is a single character.
  if (chosen.isEmpty()) return;
  char path[kPathSize];
  std::string shown;
  const bool usable = program_path(chosen, path, &shown);
  // The chooser's choice is stored as the last folder even when it cannot be registered, so the
  // next chooser starts there.
  copy_cut(last, kPathSize, shown.c_str());
  // The other side takes the same folder as its last one when it has none yet.
  if (other[0] == '\0') copy_cut(other, kPathSize, shown.c_str());
  Memo1.clear();
  left_out_.clear();
  // A path CP932 cannot hold is not registered but listed as left out, with its system name.
  if (usable)
    set_file_list(side, path, list_of(side)->topLevelItemCount(), 1);
  else
    leave_out_unholdable(shown, chosen);
  MemoDisp();
  first_row_focus(side);
  // After the chooser the definitions are rechecked, reloading any file that changed meanwhile.
  recheck_definitions();
}

void TSDIAppForm::Afoldersel1Execute() { folder_select(0); }
void TSDIAppForm::Bfoldersel1Execute() { folder_select(1); }

void TSDIAppForm::typed_folder(int side) {
  if (run_in_progress()) return;
  char path[kPathSize];
  // The typed text is converted to CP932 and cut to the path buffer.
  copy_cut(path, to_cp932(folder_box_of(side)->text()).c_str());
  Memo1.clear();
  left_out_.clear();
  const int result = set_file_list(side, path, list_of(side)->topLevelItemCount(), 1);
  MemoDisp();
  // -1 from registration means the typed path was not found; the warning follows the
  // unregistered-files dialog.
  if (result == -1)
    platform::show_warning("The input path name is not found.");
  else
    first_row_focus(side);
}

void TSDIAppForm::delete_selected_rows(int side) {
  QTreeWidget* view = list_of(side);
  const QList<QTreeWidgetItem*> chosen = view->selectedItems();
  // All rows are taken out, the selected ones deleted and the rest renumbered from 1 in their
  // current order. Example: deleting row 2 of four leaves rows numbered 1, 2, 3.
  const QSet<QTreeWidgetItem*> selected(chosen.begin(), chosen.end());
  QList<QTreeWidgetItem*> items = view->invisibleRootItem()->takeChildren();
  QList<QTreeWidgetItem*> kept;
  kept.reserve(items.size());
  for (QTreeWidgetItem* item : items) {
    if (selected.contains(item))
      delete item;
    else
      kept << item;
  }
  for (int i = 0; i < kept.size(); ++i) kept[i]->setText(0, QString::number(i + 1));
  view->addTopLevelItems(kept);
  view->clearSelection();
  first_row_focus(side);
}

void TSDIAppForm::Afiledel1Execute() { delete_selected_rows(0); }
void TSDIAppForm::Bfiledel1Execute() { delete_selected_rows(1); }

void TSDIAppForm::list_column_click(int side, int column) {
  if (run_in_progress()) return;
  std::int32_t& state = side == 0 ? g_after_sort : g_before_sort;
  // A click on the sorted column flips its sign; another column starts ascending. Example: state 2
  // and a click on column 1 give -2; a click on column 2 then gives 3.
  state = std::abs(state) == column + 1 ? -state : column + 1;
  QTreeWidget* view = list_of(side);
  QTreeWidgetItem* current = view->currentItem();
  const QList<QTreeWidgetItem*> selected = view->selectedItems();
  QList<QTreeWidgetItem*> items = view->invisibleRootItem()->takeChildren();
  const int s = state;
  // stable_sort keeps rows that compare equal in their present order.
  std::stable_sort(items.begin(), items.end(),
                   [s](const QTreeWidgetItem* a, const QTreeWidgetItem* b) { return list_sort_compare(a, b, s) < 0; });
  view->addTopLevelItems(items);
  // The saved selection and current item are set again once the sorted items are back in the list.
  for (QTreeWidgetItem* item : selected) item->setSelected(true);
  if (current != nullptr) view->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
}

void TSDIAppForm::list_copy(int side) {
  const QTreeWidget* view = list_of(side);
  std::string text;
  for (int i = 0; i < view->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = view->topLevelItem(i);
    if (!item->isSelected()) continue;
    char full[kPathSize];
    // path_join builds each row's full path for its side; every path, the last included, ends with
    // CR LF.
    path_join(side, row_path_of(item).c_str(), full, 0);
    text += full;
    text += "\r\n";
  }
  // With nothing selected the clipboard is left as it was.
  if (!text.empty()) QGuiApplication::clipboard()->setText(from_cp932(text));
}

void TSDIAppForm::list_paste(int side) {
  QTreeWidget* view = list_of(side);
  int start = view->topLevelItemCount();
  // When foldclr is 1 a paste replaces the side's rows and base folder instead of adding to them.
  if (g_sys_settings.foldclr == 1) {
    basefolder_clear(side);
    view->clear();
    start = 0;
  }
  const QString text = QGuiApplication::clipboard()->text();
  if (text.isEmpty()) return;
  const QStringList lines = split_lines(text);
  Memo1.clear();
  left_out_.clear();
  for (const QString& line : lines) {
    // The row limit is checked before each line, so lines past kMaxListRows are not registered.
    if (view->topLevelItemCount() >= kMaxListRows) break;
    char path[kPathSize];
    std::string shown;
    // Every line registers with the same starting row count and with the total number of lines as
    // the count of paths given.
    if (program_path(line, path, &shown))
      set_file_list(side, path, start, static_cast<int>(lines.size()));
    else
      leave_out_unholdable(shown, line);
  }
  MemoDisp();
}

void TSDIAppForm::drop_paths(int side, const QStringList& paths) {
  if (run_in_progress()) return;
  // The window comes to the front, since the drop may have come from another program's window.
  activateWindow();
  raise();
  QTreeWidget* view = list_of(side);
  int start = view->topLevelItemCount();
  if (g_sys_settings.foldclr == 1) {
    basefolder_clear(side);
    view->clear();
    start = 0;
  }
  Memo1.clear();
  left_out_.clear();
  for (const QString& p : paths) {
    char path[kPathSize];
    std::string shown;
    if (program_path(p, path, &shown))
      set_file_list(side, path, start, static_cast<int>(paths.size()));
    else
      leave_out_unholdable(shown, p);
    // Here the row limit is checked after each path, so registration stops once the list is full.
    if (view->topLevelItemCount() >= kMaxListRows) break;
  }
  MemoDisp();
  first_row_focus(side);
}

void TSDIAppForm::list_open_selected(int side) {
  if (run_in_progress()) return;
  const QList<QTreeWidgetItem*> selected = list_of(side)->selectedItems();
  // Only a single selected row opens in the editor; none or several do nothing.
  if (selected.size() != 1) return;
  char full[kPathSize];
  path_join(side, row_path_of(selected.first()).c_str(), full, 0);
  open_with_editor(full);
}

bool TSDIAppForm::handle_list_key(int list, QKeyEvent* key) {
  const bool ctrl = (key->modifiers() & Qt::ControlModifier) != 0;
  const int k = key->key();
  // Only Ctrl+A, Ctrl+C, Ctrl+V, Enter and Delete are taken; any other key goes on to the list.
  const bool handled = (ctrl && (k == Qt::Key_A || k == Qt::Key_C || k == Qt::Key_V)) || k == Qt::Key_Return ||
                       k == Qt::Key_Enter || k == Qt::Key_Delete;
  if (!handled) return false;
  // During a run the taken keys are swallowed without any effect.
  if (run_in_progress()) return true;
  QTreeWidget* view = list == 0 ? ListView1 : (list == 1 ? ListView2 : ListView3);
  if (ctrl && k == Qt::Key_A) {
    view->selectAll();
  } else if (list == 2) {
    // In the definitions list Enter opens the definition and Delete removes it; Ctrl+C and Ctrl+V
    // are passed on to the list.
    if (k == Qt::Key_Return || k == Qt::Key_Enter)
      open_selected_definition();
    else if (k == Qt::Key_Delete)
      Button1Click();
    else
      return false;
  } else if (ctrl && k == Qt::Key_C) {
    list_copy(list);
  } else if (ctrl && k == Qt::Key_V) {
    list_paste(list);
  } else if (k == Qt::Key_Delete) {
    delete_selected_rows(list);
  } else {
    list_open_selected(list);
  }
  return true;
}

void TSDIAppForm::clear_both_sides() {
  // Both sides lose their rows, base folder, folder memo, edit text and root folder.
  for (int side = 0; side < 2; ++side) {
    basefolder_clear(side);
    list_of(side)->clear();
    folder_memo_of(side).clear();
    folder_box_of(side)->clear();
    set_root_folder(side, "");
  }
}

// ---- definitions ----

void TSDIAppForm::fill_definitions() {
  DefinitionRows rows(ListView3);
  edt_list_fill(rows);
}

int TSDIAppForm::recheck_definitions() {
  int changed = 0;
  const int result = edt_reload_changed(&changed);
  if (result != 0) warn_definition_error();
  if (changed != 0) fill_definitions();
  return result;
}

void TSDIAppForm::open_selected_definition() {
  if (run_in_progress()) return;
  const QList<QTreeWidgetItem*> selected = ListView3->selectedItems();
  if (selected.size() != 1) return;
  // A file that failed to load has no definition to open.
  const int slot = edt_row_slot(ListView3->indexOfTopLevelItem(selected.first()));
  if (slot >= 0) open_extdef_in_editor(slot);
}

void TSDIAppForm::Button1Click() {
  std::vector<int> rows;
  for (int i = 0; i < ListView3->topLevelItemCount(); ++i)
    if (ListView3->topLevelItem(i)->isSelected()) rows.push_back(i);
  if (rows.empty()) return;
  if (!platform::ask_yes_no("File extension of the selected target for checking will be removed.")) return;
  // From the last row up: a removal moves only the rows below it.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) edt_remove_row(*row);
  fill_definitions();
}

void TSDIAppForm::Button2Click() {
  FileRequest request;
  request.filter = "Data file(*.edt);;All files(*.*)";
  request.default_suffix = "edt";
  request.start_folder = from_cp932(g_sys_settings.extpath);
  request.multiple = true;
  const QStringList chosen = pick_open_files(this, request);
  if (!chosen.isEmpty()) {
    int result = 0;
    // Every chosen file is tried; the results are ORed, so one failure shows the warning and
    // leaves extpath unchanged.
    for (const QString& file : chosen) result |= edt_load(to_cp932(file).c_str(), -1);
    if (result == 0) {
      const std::string first = to_cp932(chosen.first());
      std::string folder(first.size() + 1, '\0');
      path_folder_part(first.c_str(), folder.data());
      // The folder of the first file becomes the new definitions folder only when it fits extpath.
      if (std::strlen(folder.c_str()) < kPathSize) copy_cut(g_sys_settings.extpath, folder.c_str());
    } else {
      warn_definition_error();
    }
  }
  fill_definitions();
}

// ---- settings and auto-execution files ----

namespace {

// The picker of settings files, both ways: "*.dat" in the definitions' folder.
FileRequest system_file_request() {
  FileRequest request;
  request.filter = "System file(*.dat);;All files(*.*)";
  request.default_suffix = "dat";
  request.start_folder = from_cp932(g_sys_settings.extpath);
  return request;
}

}  // namespace

void TSDIAppForm::Opensys1Execute() {
  const QStringList chosen = pick_open_files(this, system_file_request());
  if (chosen.isEmpty()) return;
  // When the chosen file does not load, the settings are loaded from the default instead and
  // g_default_sysfile is set.
  if (load_sysext(to_cp932(chosen.first()).c_str(), 0) != 0) {
    load_sysext(nullptr, 0);
    g_default_sysfile = 1;
  }
  fill_definitions();
}

void TSDIAppForm::Savesys1Execute() {
  const QString chosen = pick_save_file(this, system_file_request());
  if (chosen.isEmpty()) return;
  duzizavi_save(to_cp932(chosen).c_str());
}

namespace {

QString autoexec_folder() {
  char autoexec[kPathSize];
  autoexec_path_get(autoexec);
  char folder[kPathSize];
  path_folder_part(autoexec, folder);
  return from_cp932(folder);
}

}  // namespace

void TSDIAppForm::N2Click() {
  FileRequest request;
  request.filter = "Auto execution file(*.lmc);;All files(*.*)";
  request.default_suffix = "lmc";
  request.start_folder = autoexec_folder();
  const QStringList chosen = pick_open_files(this, request);
  if (chosen.isEmpty()) return;
  copy_cut(g_auto_exec_file, to_cp932(chosen.first()).c_str());
  // Both sides are cleared before the chosen file runs, so its paths replace what was registered.
  clear_both_sides();
  g_auto_from_menu = 1;
  AutoExecute();
  g_auto_from_menu = 0;
  // g_auto_from_menu is 1 only during this run, and the batch flag is cleared afterwards.
  g_batch_run = 0;
}

void TSDIAppForm::S1Click() {
  // Saving is refused when neither side has a row.
  if (ListView1->topLevelItemCount() == 0 && ListView2->topLevelItemCount() == 0) {
    platform::show_warning("File is not registered.");
    return;
  }
  // The editor dialog must be confirmed before the save chooser opens.
  if (autoexec_editor().exec() != QDialog::Accepted) return;
  FileRequest request;
  request.filter = "Auto execution file(*.lmc);;All files(*.*)";
  request.default_suffix = "lmc";
  request.start_folder = autoexec_folder();
  const QString chosen = pick_save_file(this, request);
  if (chosen.isEmpty()) return;
  progress_->set_label("Save Auto execution file");
  const std::string path = to_cp932(chosen);
  // autofldsv 0 saves the registered rows of both sides; any other value saves the folder memos
  // instead.
  if (g_sys_settings.autofldsv == 0)
    autoexec_save(path.c_str(), file_rows(0), file_rows(1), *progress_);
  else
    autoexec_save2(path.c_str(), Memo2, Memo3, *progress_);
  set_idle_progress();
}

// ---- other actions ----

void TSDIAppForm::Systemedit1Execute() {
  const int foldclr_before = g_sys_settings.foldclr;
  if (seams_.show_settings) seams_.show_settings(this);
  // Switching foldclr from 1 to 0 in the settings clears both sides and focuses the after-change
  // folder edit.
  if (foldclr_before == 1 && g_sys_settings.foldclr == 0) {
    clear_both_sides();
    Edit2->setFocus();
  }
  recheck_definitions();
}

void TSDIAppForm::Mirtoabout1Execute() {
  if (seams_.show_about) seams_.show_about(this);
  recheck_definitions();
}

void TSDIAppForm::show_help() {
  if (seams_.show_help) seams_.show_help(g_help_path);
}

void TSDIAppForm::Mirtohelp1Execute() { show_help(); }

void TSDIAppForm::mirtosupportExecute() { platform::processes().open_document(kInformationPage); }

void TSDIAppForm::Exit1Execute() { close(); }

// ---- runs ----

// The window as the runs see it: its enabling, its result windows, its
// lists and its run actions.
class MainRunHost final : public RunHost, public AutoRunHost {
 public:
  explicit MainRunHost(TSDIAppForm& form) : form_(form) {}
  void before_enabled() override { form_.BeforeEnabled(); }
  void after_enabled() override { form_.AfterEnabled(); }
  void show_results(int action) override { form_.show_run_results(action); }
  int row_count(int side) override { return form_.list_of(side)->topLevelItemCount(); }
  int add_path(int side, char* path, int rows_before, int paths_given) override {
    // The start-up run names what it left out when it ends.
    return form_.set_file_list(side, path, rows_before, paths_given, &g_autoexec_outcome.left_out);
  }
  void refill_definitions() override { form_.fill_definitions(); }
  void run(int action) override { form_.run_action(action); }

 private:
  TSDIAppForm& form_;
};

void TSDIAppForm::run_action(int action) {
  // The rows stay alive for the whole run: the records point at them.
  const std::vector<std::string> after_rows = file_rows(0);
  const std::vector<std::string> before_rows = file_rows(1);
  MainRunHost host(*this);
  run_context ctx;
  ctx.progress = progress_.get();
  ctx.conv = &PzConv1;
  ctx.rules = &ListBox1;
  ctx.batch_run = &g_batch_run;
  ctx.host = &host;
  run_action_steps(action, after_rows, before_rows, ctx);
}

void TSDIAppForm::show_run_results(int action) {
  if (no_display_) return;  // nobody could close the result window
  if (isMinimized()) showNormal();
  // The result window is looked up by name; without one nothing is shown, but the definitions are
  // still rechecked.
  auto* dialog = qobject_cast<QDialog*>(program_window(action == kRunCompare ? "TExecuteDlg2" : "TExecuteDlg"));
  if (dialog != nullptr) dialog->exec();
  recheck_definitions();
}

int TSDIAppForm::AutoExecute() {
  MainRunHost host(*this);
  const int result = autoexec_run(g_auto_exec_file, g_auto_from_menu, &g_batch_run, &g_no_auto_run, host);
  // What the run's paths left out stays named in the window.
  if (!closed_) show_left_out(g_autoexec_outcome.left_out);
  return result;
}

void TSDIAppForm::Astepcnt1Execute() { run_action(kRunCountAfter); }
void TSDIAppForm::Bstepcnt1Execute() { run_action(kRunCountBefore); }
void TSDIAppForm::Modulecmp1Execute() { run_action(kRunCompare); }
