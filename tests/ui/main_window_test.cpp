// The main window: action enabling, the file lists (folder picker, typed
// folder, deleting, sorting, copy and paste, drops on either side), the
// definitions list, activation, command-line switches and shutdown.
#include "ui/main_window.h"

#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <chrono>
#include <filesystem>
#include <set>
#include <sys/stat.h>

#include "config/pavl_state.h"
#include "config/settings_file.h"
#include "config/sysext_load.h"
#include "config/startup.h"
#include "engine/compare/run_steps.h"
#include "fake_processes.h"
#include "header_click.h"
#include "main_window_fixture.h"
#include "ui/unregistered_files_dialog.h"

namespace {

using test::MainWindowTest;
using test::MainModalDriver;

// Delivers only the press event, through sendEvent, so the window has already handled the key by
// the time the call returns and the test can check the result straight away.
void key(QWidget* target, int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, k, mods);
  QApplication::sendEvent(target, &press);
}

// Sends enter, move and drop at one point with one mime object, in the order a real drag delivers
// them, so a target that accepts in its drag-enter handler also gets the drop.
void drop(QWidget* target, const QStringList& paths) {
  auto* mime = new QMimeData;
  QList<QUrl> urls;
  for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
  mime->setUrls(urls);
  const QPointF at(10, 10);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDragMoveEvent move(at.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QDropEvent dropped(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &dropped);
  // Lets any work posted by the drop handlers run before the mime data is freed and before the
  // caller checks the lists.
  QApplication::processEvents();
  delete mime;
}

// BeforeEnabled must turn the run state on and disable each action and control that changes files
// or settings. Help, support and about stay usable. Stop is enabled only between BeforeEnabled and
// AfterEnabled.
TEST_F(MainWindowTest, RunEnablingOfActionsAndControls) {
  QList<QAction*> run_actions = {w().Afoldersel1, w().Bfoldersel1, w().Afiledel1,  w().Bfiledel1, w().Exit1,
                                 w().Openauto1,   w().Saveauto1,   w().Opensys1,   w().Savesys1,  w().Systemedit1,
                                 w().Astepcnt1,   w().Bstepcnt1,   w().Modulecmp1};
  // These actions must stay enabled through a run.
  QList<QAction*> staying = {w().Mirtohelp1, w().mirtosupport, w().Mirtoabout1};
  EXPECT_FALSE(w().Execstop1->isEnabled());
  EXPECT_FALSE(w().run_in_progress());
  w().BeforeEnabled();
  EXPECT_TRUE(w().run_in_progress());
  for (QAction* a : run_actions) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
  for (QAction* a : staying) EXPECT_TRUE(a->isEnabled());
  // Each pointer is cast to QWidget* so the braced list has one element type for the range-for.
  for (QWidget* c : {static_cast<QWidget*>(w().Button1), static_cast<QWidget*>(w().Button2),
                     static_cast<QWidget*>(w().Edit2), static_cast<QWidget*>(w().Edit3)})
    EXPECT_FALSE(c->isEnabled());
  // Triggering stop during a run must set g_stop_flag to 1.
  w().Execstop1->trigger();
  EXPECT_EQ(g_stop_flag, 1);
  w().AfterEnabled();
  EXPECT_FALSE(w().Execstop1->isEnabled());
  for (QAction* a : run_actions) EXPECT_TRUE(a->isEnabled());
  // The after-side folder field, which the folder picker fills, becomes editable again.
  EXPECT_TRUE(w().Edit2->isEnabled());
  // Captions and status texts as the menus show them.
  EXPECT_EQ(w().Bfiledel1->text(), "&Delete Selected File Before Change");
  EXPECT_EQ(w().Modulecmp1->statusTip(),
            "Compares the steps between the file after change and the file before change");
  EXPECT_EQ(w().windowTitle(), "Mirto-lumo! (High performance line counter)");
}

// The picker walks the chosen folder and lists only the files it keeps, by their path relative to
// that folder. With filechk on, the files it left out appear in a modal dialog.
TEST_F(MainWindowTest, FolderPickerListsTheFolderAndShowsWhatWasLeftOut) {
  test::write_bytes(dir_.file("src/a.c"), "x");
  test::write_bytes(dir_.file("src/sub/b.h"), "x");
  test::write_bytes(dir_.file("src/readme.txt"), "x");
  test::write_bytes(dir_.file("src/x_gen.c"), "x");
  // Left out by the walk: a pipe, a link out of the tree, a line end.
  ASSERT_EQ(::mkfifo(dir_.file("src/pipe.c").c_str(), 0600), 0);
  // The link points to the parent of src, so following it would walk outside the chosen tree.
  std::filesystem::create_directory_symlink("..", dir_.file("src/up"));
  // The report writes the carriage return in this name as the two characters backslash and r, as
  // the expected names below show.
  test::write_bytes(dir_.file("src/cr\r.c"), "x");
  // With filechk at 1 the left-out files appear in a TOKBottomDlg2, which the driver below
  // answers.
  g_sys_settings.filechk = 1;
  answer_folder(dir_.file("src"));
  QString shown;
  // The driver has to exist before trigger, because trigger blocks in the dialog's event loop. Its
  // timer finds the dialog, copies the memo text and clicks OK, which lets trigger return.
  MainModalDriver driver([&](QWidget* modal) {
    auto* dlg = qobject_cast<TOKBottomDlg2*>(modal);
    ASSERT_NE(dlg, nullptr);
    shown = dlg->Memo1->toPlainText();
    dlg->OKBtn->click();
  });
  w().Afoldersel1->trigger();
  EXPECT_TRUE(driver.done());
  // The walk order is not fixed, so names are compared as a set, while the numbers must still run
  // 1, 2 in row order.
  const std::vector<std::string> got = rows(0);
  EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), (std::set<std::string>{"a.c", "sub/b.h"}));
  EXPECT_EQ(numbers(0), (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(shown.contains("readme.txt"));
  EXPECT_TRUE(shown.contains("x_gen.c"));
  // Matching whole lines checks that each special entry is listed by its full path, not merely as
  // part of some other line.
  const QStringList lines = shown.split('\n');
  for (const char* name : {"src/pipe.c", "src/up", "src/cr\\r.c"})
    EXPECT_TRUE(lines.contains(QString::fromStdString(dir_.file(name)))) << name << " in:\n" << shown.toStdString();
  EXPECT_EQ(w().Edit2->text().toStdString(), dir_.file("src"));
  EXPECT_STREQ(g_after_root, dir_.file("src").c_str());
  EXPECT_STREQ(g_last_after_folder, dir_.file("src").c_str());
  EXPECT_STREQ(g_last_before_folder, dir_.file("src").c_str());  // filled since it was empty
  // Memo2 holds the folder registered for the after side.
  EXPECT_EQ(w().Memo2, std::vector<std::string>{dir_.file("src")});
  EXPECT_TRUE(list(0)->topLevelItem(0)->isSelected());
  EXPECT_FALSE(w().run_in_progress());
  // Label1 returns to its idle text once the walk is over.
  EXPECT_EQ(w().Label1->text(), "Under suspension");

  // A cancelled picker changes nothing.
  file_pickers().folder = [](QWidget*, const QString&, const QString&) { return QString(); };
  w().Bfoldersel1->trigger();
  EXPECT_TRUE(rows(1).empty());
}

// A file that the list cannot hold (a name without a Shift_JIS form) is
// named in the window's status bar with why, whether or not the
// unregistered-files list is shown; a file merely of another type is not.
// The next registration that leaves nothing out clears the note.
TEST_F(MainWindowTest, AFileLeftOutOfTheListIsNamedInTheStatusBar) {
  test::write_bytes(dir_.file("src/a.c"), "x");
  test::write_bytes(dir_.file("src/readme.txt"), "x");
  test::write_bytes(dir_.file("src/\u00fcn\u00efcode.c"), "x");
  test::write_bytes(dir_.file("ok/b.c"), "x");
  // With filechk at 0 no dialog opens, so no driver is needed, yet the label must still name the
  // file.
  g_sys_settings.filechk = 0;
  answer_folder(dir_.file("src"));
  w().Afoldersel1->trigger();
  // readme.txt and the file with the non-Shift_JIS name are both kept out, so a.c is the only row.
  EXPECT_EQ(rows(0), (std::vector<std::string>{"a.c"}));
  const QString note = w().LeftOutLabel->text();
  EXPECT_TRUE(w().LeftOutLabel->isVisibleTo(&w()));
  // Named as the system spells it, not in its mangled Shift_JIS form.
  EXPECT_TRUE(
      note.startsWith("Left out of the list: 1 file: " + QString::fromStdString(dir_.file("src/\u00fcn\u00efcode.c"))))
      << note.toStdString();
  EXPECT_TRUE(note.contains("a character without a Shift_JIS form")) << note.toStdString();
  // readme.txt is only of another type, so the note must not mention it.
  EXPECT_FALSE(note.contains("readme")) << note.toStdString();

  // Dropped paths that cannot be held are named too, every one in the tooltip.
  drop(list(1)->viewport(), {QString::fromStdString(dir_.file("src/\u00fcn\u00efcode.c")),
                             QString::fromStdString(dir_.file("ok/\u00e9t\u00e9.c"))});
  EXPECT_TRUE(w().LeftOutLabel->text().startsWith("Left out of the list: 2 files: "));
  EXPECT_TRUE(w().LeftOutLabel->text().endsWith(" and 1 more"));
  EXPECT_EQ(w().LeftOutLabel->toolTip().split('\n').size(), 2);
  EXPECT_TRUE(w().LeftOutLabel->toolTip().contains(QString::fromStdString(dir_.file("ok/\u00e9t\u00e9.c"))))
      << w().LeftOutLabel->toolTip().toStdString();

  // The folder ok holds only b.c, so this registration leaves nothing out and the note is cleared.
  answer_folder(dir_.file("ok"));
  w().Bfoldersel1->trigger();
  EXPECT_EQ(w().LeftOutLabel->text(), "");
}

// Return in Edit3 registers the typed folder on the before side. A path that does not exist gives
// exactly one warning and leaves the current list as it was.
TEST_F(MainWindowTest, TypedFolderAndEnter) {
  test::write_bytes(dir_.file("t/a.c"), "x");
  w().Edit3->setText(QString::fromStdString(dir_.file("t")));
  key(w().Edit3, Qt::Key_Return);
  EXPECT_EQ(rows(1), std::vector<std::string>{"a.c"});
  EXPECT_TRUE(messages_.warnings.empty());
  w().Edit3->setText(QString::fromStdString(dir_.file("none")));
  key(w().Edit3, Qt::Key_Return);
  EXPECT_EQ(messages_.warnings, std::vector<std::string>{"The input path name is not found."});
  EXPECT_EQ(rows(1), std::vector<std::string>{"a.c"});
}

TEST_F(MainWindowTest, DeletingRowsRenumbersInListOrder) {
  // With foldclr at 0 each SetAfterFileList call appends instead of emptying the list first.
  g_sys_settings.foldclr = 0;
  for (const char* n : {"a.c", "b.c", "c.c", "d.c"}) test::write_bytes(dir_.file(std::string("d/") + n), "x");
  // Files are added one by one in the order c, a, d, b, so the rows carry full paths and the
  // numbers 1 to 4 follow the order of adding.
  for (const char* n : {"c.c", "a.c", "d.c", "b.c"}) {
    char path[kPathSize];
    copy_cut(path, dir_.file(std::string("d/") + n).c_str());
    // Each call passes the current row count as its second argument.
    w().SetAfterFileList(path, list(0)->topLevelItemCount(), 1);
  }
  ASSERT_EQ(numbers(0), (std::vector<std::string>{"1", "2", "3", "4"}));
  // Rows 0 and 2 (c.c and d.c) are deleted, leaving a.c then b.c. These are renumbered 1 and 2,
  // and the first remaining row is selected.
  list(0)->topLevelItem(0)->setSelected(true);
  list(0)->topLevelItem(2)->setSelected(true);
  w().Afiledel1->trigger();
  EXPECT_EQ(rows(0), (std::vector<std::string>{dir_.file("d/a.c"), dir_.file("d/b.c")}));
  EXPECT_EQ(numbers(0), (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(list(0)->topLevelItem(0)->isSelected());
  // The Delete key does the same; an emptied list resets its side.
  list(0)->selectAll();
  key(list(0), Qt::Key_Delete);
  EXPECT_TRUE(rows(0).empty());
  EXPECT_TRUE(w().Edit2->text().isEmpty());
  EXPECT_STREQ(basefolder_get(0), "");
}

TEST_F(MainWindowTest, SortingByColumnsKeepsTheNumbers) {
  g_sys_settings.foldclr = 0;
  // The capital C checks that name sorting ignores case.
  const std::vector<std::string> names = {"b.c", "C.h", "a.h"};
  for (const auto& n : names) {
    test::write_bytes(dir_.file("s/" + n), "x");
    char path[kPathSize];
    copy_cut(path, dir_.file("s/" + n).c_str());
    w().SetAfterFileList(path, list(0)->topLevelItemCount(), 1);
  }
  auto order = [&] {
    std::vector<std::string> out;
    // Keeps only the file name after the last '/', so the check does not depend on the temporary
    // folder.
    for (const std::string& r : rows(0)) out.push_back(r.substr(r.rfind('/') + 1));
    return out;
  };
  // The header needs real geometry before click_header can click it, so the window is shown and
  // events are processed first.
  w().show();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  test::click_header(list(0), 0);  // the first click on "No." sorts descending
  EXPECT_EQ(numbers(0), (std::vector<std::string>{"3", "2", "1"}));
  test::click_header(list(0), 1);  // another column sorts ascending, case ignored
  EXPECT_EQ(order(), (std::vector<std::string>{"a.h", "b.c", "C.h"}));
  // Numbers stay with their files: a.h was added third, b.c first and C.h second, so the order
  // a.h, b.c, C.h shows 3, 1, 2.
  EXPECT_EQ(numbers(0), (std::vector<std::string>{"3", "1", "2"}));
  list(0)->clearSelection();
  list(0)->topLevelItem(1)->setSelected(true);  // b.c stays selected through a sort
  // A second click on the same column reverses the order to C.h, b.c, a.h. b.c stays in row 1 and
  // stays selected.
  test::click_header(list(0), 1);
  EXPECT_TRUE(list(0)->topLevelItem(1)->isSelected());
  EXPECT_FALSE(list(0)->topLevelItem(0)->isSelected());
  EXPECT_EQ(order(), (std::vector<std::string>{"C.h", "b.c", "a.h"}));
  test::click_header(list(1), 2);  // each list has its own state
  EXPECT_EQ(g_before_sort, 3);
  test::click_header(list(0), 2);
  // Only the first row is checked after sorting on column 2.
  EXPECT_EQ(order().front(), "b.c");
  EXPECT_EQ(g_after_sort, 3);
  w().BeforeEnabled();  // not while a run goes on
  test::click_header(list(0), 2);
  // The click during a run leaves g_after_sort at 3.
  EXPECT_EQ(g_after_sort, 3);
  w().AfterEnabled();
}

TEST_F(MainWindowTest, EveryListColumnShowsItsCaption) {
  for (QTreeWidget* view : {list(0), list(1), w().ListView3}) {
    const QFontMetrics metrics = view->header()->fontMetrics();
    int right = 0;
    for (int k = 0; k < 3; ++k) {
      // Strictly greater, so no caption is cut off even by a pixel.
      EXPECT_GT(view->columnWidth(k), metrics.horizontalAdvance(view->headerItem()->text(k))) << k;
      right += view->columnWidth(k);
    }
    // The last column ends inside the list, beside a vertical scroll bar.
    EXPECT_LE(right, view->contentsRect().width());
  }
}

TEST_F(MainWindowTest, CopyAndPaste) {
  test::write_bytes(dir_.file("p/a.c"), "x");
  test::write_bytes(dir_.file("p/b.h"), "x");
  test::write_bytes(dir_.file("q/c.c"), "x");
  char path[kPathSize];
  copy_cut(path, dir_.file("p").c_str());
  // Registering the folder p in one call lists its two files.
  w().SetAfterFileList(path, 0, 1);
  ASSERT_EQ(list(0)->topLevelItemCount(), 2);
  list(0)->selectAll();
  key(list(0), Qt::Key_C, Qt::ControlModifier);
  const QString copied = QGuiApplication::clipboard()->text();
  // Every copied path ends in CRLF, including the last, so two rows give exactly two CRLFs.
  EXPECT_TRUE(copied.endsWith("\r\n"));
  EXPECT_EQ(copied.count("\r\n"), 2);
  EXPECT_TRUE(copied.contains(QString::fromStdString(dir_.file("p/a.c") + "\r\n")));

  // Paste onto the other side, one path per line (FOLDCLR 0 appends).
  g_sys_settings.foldclr = 0;
  // The clipboard holds the two copied file paths plus the folder q. Pasting adds a.c, b.h and q's
  // single file c.c, giving 3 rows numbered 1 to 3.
  QGuiApplication::clipboard()->setText(copied + QString::fromStdString(dir_.file("q")) + "\r\n");
  key(list(1), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(list(1)->topLevelItemCount(), 3);
  EXPECT_EQ(numbers(1), (std::vector<std::string>{"1", "2", "3"}));
  // With FOLDCLR 1 the list is emptied even when there is no text.
  g_sys_settings.foldclr = 1;
  QGuiApplication::clipboard()->clear();
  key(list(1), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(list(1)->topLevelItemCount(), 0);
  // Nothing happens while a run goes on.
  QGuiApplication::clipboard()->setText(QString::fromStdString(dir_.file("q")));
  w().BeforeEnabled();
  key(list(1), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(list(1)->topLevelItemCount(), 0);
  w().AfterEnabled();
}

TEST_F(MainWindowTest, DropsOnEitherSideGroup) {
  test::write_bytes(dir_.file("x/a.c"), "x");
  test::write_bytes(dir_.file("y/b.h"), "x");
  test::write_bytes(dir_.file("z.c"), "x");
  // A single folder dropped on the after list lists its files by relative name and sets
  // g_after_root to that folder.
  drop(list(0)->viewport(), {QString::fromStdString(dir_.file("x"))});
  EXPECT_EQ(rows(0), std::vector<std::string>{"a.c"});
  EXPECT_STREQ(g_after_root, dir_.file("x").c_str());
  // Two paths on the before group: appended with full paths.
  drop(w().GroupBox2, {QString::fromStdString(dir_.file("y")), QString::fromStdString(dir_.file("z.c"))});
  const std::vector<std::string> before = rows(1);
  EXPECT_EQ(std::set<std::string>(before.begin(), before.end()),
            (std::set<std::string>{dir_.file("y/b.h"), dir_.file("z.c")}));
  // Edit3 counts as a drop target for the before side.
  drop(w().Edit3, {QString::fromStdString(dir_.file("z.c"))});
  EXPECT_EQ(rows(1), std::vector<std::string>{dir_.file("z.c")});  // FOLDCLR 1 empties the list first
  // A drop elsewhere, or during a run, is ignored.
  drop(w().GroupBox4, {QString::fromStdString(dir_.file("y"))});
  drop(w().ListView3->viewport(), {QString::fromStdString(dir_.file("y"))});
  w().BeforeEnabled();
  drop(list(0)->viewport(), {QString::fromStdString(dir_.file("y"))});
  w().AfterEnabled();
  EXPECT_EQ(rows(0), std::vector<std::string>{"a.c"});
  EXPECT_EQ(rows(1), std::vector<std::string>{dir_.file("z.c")});
}

TEST_F(MainWindowTest, DoubleClickOpensOneSelectedFileInTheEditor) {
  // FakeProcesses records launches and document openings instead of starting programs.
  test::FakeProcesses processes;
  copy_cut(g_sys_settings.editor, "myeditor");
  // A name built to smuggle editor arguments in reaches it as one argument.
  const std::string hostile = "x\" \"+!touch PWNED\" \"+qa!\" \".c";
  test::write_bytes(dir_.file("e/a.c"), "x");
  test::write_bytes(dir_.file("e/" + hostile), "x");
  char path[kPathSize];
  copy_cut(path, dir_.file("e").c_str());
  w().SetAfterFileList(path, 0, 1);
  ASSERT_EQ(rows(0).size(), 2u);
  // The list order of the two files is not assumed, so the row is found by a substring of its
  // name.
  const int row = rows(0)[0].find("PWNED") != std::string::npos ? 0 : 1;
  list(0)->clearSelection();
  list(0)->topLevelItem(row)->setSelected(true);
  // Return on the one selected row launches the editor once, with the full path as its only
  // argument.
  key(list(0), Qt::Key_Return);
  ASSERT_EQ(processes.launches.size(), 1u);
  EXPECT_EQ(processes.launches[0].args, std::vector<std::string>{dir_.file("e") + "/" + rows(0)[row]});
  EXPECT_EQ(rows(0)[row].substr(rows(0)[row].rfind('/') + 1), hostile);
  // With two rows selected, Return launches nothing, so the count stays at 1.
  list(0)->selectAll();
  key(list(0), Qt::Key_Return);
  EXPECT_EQ(processes.launches.size(), 1u);

  // A definition row opens its file in the definition editor.
  copy_cut(g_sys_settings.extedit, "defeditor");
  // Resetting g_activation_state to 0 makes FormActivate do its first-activation work, which fills
  // the definitions list.
  g_activation_state = 0;
  w().FormActivate();
  w().ListView3->clearSelection();
  // Row 1 is the h definition, so Return launches extedit's program with a path naming h.edt.
  w().ListView3->topLevelItem(1)->setSelected(true);
  key(w().ListView3, Qt::Key_Return);
  ASSERT_EQ(processes.launches.size(), 2u);
  EXPECT_EQ(processes.launches[1].program, "defeditor");
  ASSERT_EQ(processes.launches[1].args.size(), 1u);
  EXPECT_NE(processes.launches[1].args[0].find("h.edt"), std::string::npos);
}

TEST_F(MainWindowTest, DefinitionsListAddAndRemove) {
  g_activation_state = 0;
  w().FormActivate();  // the first activation fills the list
  // A first activation that loads every definition ends with the state at 3.
  EXPECT_EQ(g_activation_state, 3);
  ASSERT_EQ(w().ListView3->topLevelItemCount(), 2);
  EXPECT_EQ(w().ListView3->topLevelItem(1)->text(1), "h");

  // The first line of the [EXTNAME] section names the served extension. py is new, and bad.edt
  // names c, which is already served.
  test::write_bytes(dir_.file("more/py.edt"), "[EXTNAME]\r\npy\r\n");
  test::write_bytes(dir_.file("more/bad.edt"), "[EXTNAME]\r\nc\r\n");  // c is served already
  answer_open({QString::fromStdString(dir_.file("more/py.edt"))});
  w().Button2->click();
  // Adding py raises the count to 3 and stores the chosen file's folder in extpath.
  EXPECT_EQ(w().ListView3->topLevelItemCount(), 3);
  EXPECT_EQ(std::string(g_sys_settings.extpath), dir_.file("more"));
  answer_open({QString::fromStdString(dir_.file("more/bad.edt"))});
  w().Button2->click();
  // The failure message names the file, the line and the section, and the list stays at 3 rows.
  EXPECT_EQ(messages_.warnings, std::vector<std::string>{"Unable to add extension information file.\n" +
                                                         dir_.file("more/bad.edt") + ": line 2 (in [EXTNAME]) is invalid"});
  EXPECT_EQ(w().ListView3->topLevelItemCount(), 3);

  // Remove: No keeps everything, Yes removes every selected row.
  w().ListView3->clearSelection();
  w().ListView3->topLevelItem(0)->setSelected(true);
  w().ListView3->topLevelItem(2)->setSelected(true);
  // Answering No to the question leaves extfile_count at 3.
  messages_.answer = false;
  w().Button1->click();
  EXPECT_EQ(messages_.questions.size(), 1u);
  EXPECT_EQ(g_sys_settings.extfile_count, 3);
  messages_.answer = true;
  // The Delete key works like Button1. With Yes both selected rows go, leaving h alone, renumbered
  // 1.
  key(w().ListView3, Qt::Key_Delete);
  EXPECT_EQ(messages_.questions.back(), "File extension of the selected target for checking will be removed.");
  ASSERT_EQ(w().ListView3->topLevelItemCount(), 1);
  EXPECT_EQ(w().ListView3->topLevelItem(0)->text(1), "h");
  EXPECT_EQ(w().ListView3->topLevelItem(0)->text(0), "1");
}

TEST_F(MainWindowTest, ActivationReloadsAChangedDefinition) {
  g_activation_state = 0;
  w().FormActivate();
  ASSERT_EQ(w().ListView3->topLevelItem(1)->text(1), "h");
  // Moves the file's modification time 5 seconds ahead, so the rewrite counts as newer at the next
  // activation even within the same second.
  auto later = [&](const std::string& file) {
    auto t = std::filesystem::last_write_time(dir_.file(file));
    std::filesystem::last_write_time(dir_.file(file), t + std::chrono::seconds(5));
  };
  test::write_bytes(dir_.file("h.edt"), "[EXTNAME]\r\nhpp\r\n");
  later("h.edt");
  w().FormActivate();
  EXPECT_EQ(w().ListView3->topLevelItem(1)->text(1), "hpp");
  EXPECT_TRUE(messages_.warnings.empty());
  // A changed file that no longer reads is dropped, with a message that names
  // it; it stays listed as not loaded.
  test::write_bytes(dir_.file("h.edt"), "[EXTNAME]\r\nc\r\n");
  later("h.edt");
  w().FormActivate();
  EXPECT_EQ(messages_.warnings, std::vector<std::string>{"Unable to add extension information file.\n" +
                                                         dir_.file("h.edt") + ": line 2 (in [EXTNAME]) is invalid"});
  // The loaded count drops to 1, yet the list keeps 2 rows: the failed one has an empty column 1
  // and is marked as not loaded.
  EXPECT_EQ(g_sys_settings.extfile_count, 1);
  ASSERT_EQ(w().ListView3->topLevelItemCount(), 2);
  EXPECT_EQ(w().ListView3->topLevelItem(1)->text(1), "");
  EXPECT_EQ(w().ListView3->topLevelItem(1)->text(2), "h (not loaded)");
  // Nothing is re-checked while a run goes on.
  w().BeforeEnabled();
  // c.edt changes during a run, but FormActivate does not reload it, so row 0 still shows c.
  test::write_bytes(dir_.file("c.edt"), "[EXTNAME]\r\ncc\r\n");
  later("c.edt");
  w().FormActivate();
  EXPECT_EQ(w().ListView3->topLevelItem(0)->text(1), "c");
  w().AfterEnabled();
}

// A registered definition that did not load is listed as not loaded, between
// the loaded ones in registry order, and the Remove button unregisters it as
// it does a loaded one: the settings saved then no longer name it. Opening it
// in the editor does nothing, as it has no definition.
TEST_F(MainWindowTest, ADefinitionThatDidNotLoadIsListedAndCanBeRemoved) {
  test::FakeProcesses processes;
  // The registry names c.edt then h.edt. With c.edt empty, load_sysext is expected to return -2
  // while still loading h.
  test::write_bytes(dir_.file("c.edt"), "");
  test::write_bytes(dir_.file("h.edt"), "[EXTNAME]\r\nh\r\n");
  test::write_bytes(default_file(), "[EXTFILE]\r\n2\r\nc.edt\r\nh.edt\r\n");
  ASSERT_EQ(load_sysext(nullptr, 1), -2);
  g_activation_state = 0;
  w().show();
  // Showing the window activates it through the event loop, so up to 20 passes wait for the state
  // to reach 3.
  for (int i = 0; i < 20 && g_activation_state != 3; ++i) QApplication::processEvents();
  ASSERT_EQ(w().ListView3->topLevelItemCount(), 2);
  EXPECT_EQ(w().ListView3->topLevelItem(0)->text(0), "1");
  EXPECT_EQ(w().ListView3->topLevelItem(0)->text(2), "c (not loaded)");
  EXPECT_EQ(w().ListView3->topLevelItem(1)->text(1), "h");

  QTreeWidget* list = w().ListView3;
  // A real click at the row's centre selects only that row, as the next two checks require.
  const QRect row = list->visualItemRect(list->topLevelItem(0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
  ASSERT_TRUE(list->topLevelItem(0)->isSelected());
  ASSERT_FALSE(list->topLevelItem(1)->isSelected());
  // Double-clicking the unloaded row launches nothing.
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
  EXPECT_TRUE(processes.launches.empty());

  messages_.answer = true;
  QTest::mouseClick(w().Button1, Qt::LeftButton);
  EXPECT_EQ(messages_.questions.back(), "File extension of the selected target for checking will be removed.");
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(1), "h");
  // After removal no unloaded definition is left and one loaded one remains.
  EXPECT_EQ(edt_unloaded_count(), 0);
  EXPECT_EQ(g_sys_settings.extfile_count, 1);
  // Saving with nullptr writes the default file, whose [EXTFILE] section must now give the count 1
  // followed by h.edt alone.
  ASSERT_EQ(duzizavi_save(nullptr), 0);
  const std::string saved = test::read_bytes(default_file());
  EXPECT_NE(saved.find("[EXTFILE]\r\n1\r\nh.edt\r\n"), std::string::npos) << saved;
  w().hide();
}

// Rewrites a definition file so that it no longer loads (it serves c, as
// another one does) and dates it later, so that the next re-check fails.
void break_definition(const std::string& file) {
  // The old time is read before the rewrite, so the new time is 5 seconds past the old one and not
  // past the moment of writing.
  auto t = std::filesystem::last_write_time(file);
  test::write_bytes(file, "[EXTNAME]\r\nc\r\n");
  std::filesystem::last_write_time(file, t + std::chrono::seconds(5));
}

// A failing first activation stops at state 1 and sets g_after_sort to 1. The next activation
// completes to state 3.
TEST_F(MainWindowTest, AFirstActivationWithADefinitionErrorWaitsForTheNext) {
  g_activation_state = 0;
  break_definition(dir_.file("h.edt"));
  w().FormActivate();
  EXPECT_EQ(g_activation_state, 1);
  EXPECT_EQ(g_after_sort, 1);
  w().FormActivate();
  EXPECT_EQ(g_activation_state, 3);
}

// Without a display no later activation can be counted on: the program ends
// at once, saying that its auto-execution did not start.
TEST_F(MainWindowTest, WithoutADisplayAFirstActivationWithADefinitionErrorEndsTheProgram) {
  // With no display the failing first activation hides the window and records kExitRunFailed as
  // its exit status.
  w().set_no_display(true);
  w().show();
  g_activation_state = 0;
  break_definition(dir_.file("h.edt"));
  w().FormActivate();
  EXPECT_EQ(g_activation_state, 1);
  EXPECT_FALSE(w().isVisible());
  EXPECT_EQ(w().exit_status(), kExitRunFailed);
}

TEST_F(MainWindowTest, ShowingTheWindowActivatesIt) {
  g_activation_state = 0;
  w().show();
  // Activation runs through the event loop, so up to 20 passes wait for it to finish.
  for (int i = 0; i < 20 && g_activation_state != 3; ++i) QApplication::processEvents();
  EXPECT_EQ(g_activation_state, 3);
  EXPECT_EQ(w().ListView3->topLevelItemCount(), 2);
  w().hide();
}

TEST_F(MainWindowTest, CommandLineSwitches) {
  // The switch letters match in any case ("/NS", "/ns", "/nS"). With several "/a" switches the
  // last file wins ("/y.lmc"), and a bare "/a" leaves the file empty. The "/Na" case sets
  // g_no_auto_run to 1, and "/B" starts the window minimised.
  struct {
    std::vector<std::string> params;
    const char* file;
    int no_auto;
    bool minimised;
  } cases[] = {
      {{"/NS", "/Na"}, "", 1, false},
      {{"/ns", "/aC:/dir/run.lmc"}, "C:/dir/run.lmc", 0, false},
      {{"/ns", "/A/x.lmc", "/ml", "/a/y.lmc"}, "/y.lmc", 0, false},
      {{"/ns", "/a"}, "", 0, false},
      {{"/nS", "/B"}, "", 0, true},
  };
  for (const auto& c : cases) {
    // A fresh form for each case. foldclr is set to 0 beforehand so the check after FormCreate
    // shows it reset to 1.
    TSDIAppForm form;
    g_sys_settings.foldclr = 0;
    form.FormCreate(c.params);
    EXPECT_STREQ(g_auto_exec_file, c.file);
    EXPECT_EQ(g_no_auto_run, c.no_auto);
    EXPECT_EQ(form.windowState().testFlag(Qt::WindowMinimized), c.minimised);
    EXPECT_EQ(g_sys_settings.foldclr, 1);  // reset to the factory values
  }
}

TEST_F(MainWindowTest, TheSplashIsShownUntilClicked) {
  TSDIAppForm form;
  int clicks_asked = 0;
  bool reset_before_wait = false;
  // The seams replace the splash with a plain widget and count the click polls. FormCreate must
  // keep polling until the third call returns true, having reset the settings before it waits.
  form.seams().open_splash = [](QWidget*) { return new QWidget; };
  form.seams().splash_clicked = [&](QWidget*) {
    reset_before_wait = g_sys_settings.foldclr == 1;
    return ++clicks_asked == 3;
  };
  g_sys_settings.foldclr = 0;
  form.FormCreate({});
  EXPECT_EQ(clicks_asked, 3);
  EXPECT_TRUE(reset_before_wait);
}

TEST_F(MainWindowTest, ShutdownSavesTheSettingsUnlessMl) {
  test::FakeProcesses processes;
  // The recorded after folder must survive the save on close unchanged.
  copy_cut(g_sys_settings.aftfldnm, "/recorded/after");
  // Process id 42 stands for a running helper. Closing must terminate it and set g_pavl_process
  // back to kNoProcess.
  g_pavl_process = 42;
  w().close();
  EXPECT_TRUE(std::filesystem::exists(default_file()));
  EXPECT_STREQ(g_sys_settings.aftfldnm, "/recorded/after");
  EXPECT_EQ(processes.terminated, std::vector<platform::process_id>{42});
  EXPECT_EQ(g_pavl_process, platform::kNoProcess);
  std::filesystem::remove(default_file());

  TSDIAppForm second;
  // With g_ml_mode at 1, closing writes no default settings file.
  g_ml_mode = 1;
  second.close();
  EXPECT_FALSE(std::filesystem::exists(default_file()));
}

TEST_F(MainWindowTest, SettingsFileOpenAndSave) {
  answer_save(QString::fromStdString(dir_.file("saved.dat")));
  g_sys_settings.subfflg = 1;
  w().Savesys1->trigger();
  ASSERT_TRUE(std::filesystem::exists(dir_.file("saved.dat")));
  // A file that does not load falls back to the default file.
  test::write_bytes(dir_.file("bad.dat"), "nothing\r\n");
  // The default file sets SUBFFLG to 0, so a fallback shows as subfflg 0 together with
  // g_default_sysfile 1.
  test::write_bytes(default_file(), "[SUBFFLG]\r\n0\r\n");
  answer_open({QString::fromStdString(dir_.file("bad.dat"))});
  g_default_sysfile = 0;
  w().Opensys1->trigger();
  EXPECT_EQ(g_default_sysfile, 1);
  EXPECT_EQ(g_sys_settings.subfflg, 0);
  // Reopening saved.dat restores the subfflg of 1 saved above.
  answer_open({QString::fromStdString(dir_.file("saved.dat"))});
  w().Opensys1->trigger();
  EXPECT_EQ(g_sys_settings.subfflg, 1);
}

TEST_F(MainWindowTest, ChangingFoldclrOffInTheSettingsClearsBothLists) {
  test::write_bytes(dir_.file("f/a.c"), "x");
  char path[kPathSize];
  copy_cut(path, dir_.file("f").c_str());
  w().SetBeforeFileList(path, 0, 1);
  ASSERT_EQ(rows(1).size(), 1u);
  int shown = 0;
  // The seam stands in for the settings dialog and turns foldclr off. After it returns, the before
  // list, Memo3, g_before_root and Edit3 must all be empty.
  w().seams().show_settings = [&](QWidget*) {
    ++shown;
    g_sys_settings.foldclr = 0;
  };
  w().Systemedit1->trigger();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(rows(1).empty());
  EXPECT_TRUE(w().Memo3.empty());
  EXPECT_STREQ(g_before_root, "");
  EXPECT_TRUE(w().Edit3->text().isEmpty());
}

TEST_F(MainWindowTest, HelpAndInformationPage) {
  test::FakeProcesses processes;
  std::vector<std::string> helps;
  w().seams().show_help = [&](const char* path) { helps.emplace_back(path); };
  // The menu action and F1 must each pass g_help_path to show_help.
  copy_cut(g_help_path, "/prog/vidazudor.oza");
  w().Mirtohelp1->trigger();
  w().show();
  w().activateWindow();
  w().ListView1->setFocus();
  // Focus arrives only once the window is active, so up to 20 passes wait for it.
  for (int i = 0; i < 20 && QApplication::focusWidget() != w().ListView1; ++i) QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), w().ListView1);
  key(w().ListView1, Qt::Key_F1);  // once, though the key travels up to the window
  EXPECT_EQ(helps.size(), 2u);
  EXPECT_EQ(helps.front(), "/prog/vidazudor.oza");
  // The support action opens kInformationPage as a document through the fake processes.
  w().mirtosupport->trigger();
  EXPECT_EQ(processes.documents, std::vector<std::string>{kInformationPage});
  w().hide();
}

}  // namespace
