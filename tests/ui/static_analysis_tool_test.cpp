// The static-analysis tool end to end, with the real staged tool in the
// program folder: a count of a small C and Python tree, a batch over the
// marked rows through the real output-folder and progress dialogs, the
// findings tally of the tool's findings file in the count result window,
// and auto-execution runs that write the tool's pages and fill the "Result
// comparison" column of their report.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QAbstractItemModel>
#include <QTreeView>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "config/lang_def_file.h"
#include "config/sysext_load.h"
#include "engine/count/stop_flag.h"
#include "results/result_store.h"
#include "ui/compare_result_window.h"
#include "ui/count_result_window.h"
#include "ui/main_window_fixture.h"
#include "ui/program_dialogs.h"
#include "ui/program_windows.h"

namespace {

namespace fs = std::filesystem;

// Acts on modal windows by their class name, each step once, in order; an
// action that opens a modal window of its own is posted, so the driver goes
// on serving the nested window.
class ScriptDriver {
 public:
  struct Step {
    const char* class_name;
    std::function<void(QWidget*)> action;
    // When set, the step also waits until this holds.
    std::function<bool()> ready = {};
  };
  explicit ScriptDriver(std::vector<Step> steps) : steps_(std::move(steps)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (busy_ || !due(QApplication::activeModalWidget())) return;
      busy_ = true;
      QWidget* modal = QApplication::activeModalWidget();
      // The action runs a little later; it is taken only when its window is
      // still the one to act on then (between two dialogs the result window
      // is briefly the active one while the program goes on).
      QTimer::singleShot(20, modal, [this, modal] {
        busy_ = false;
        if (QApplication::activeModalWidget() != modal || !due(modal)) return;
        steps_[next_++].action(modal);
      });
    });
    timer_.start(10);
  }
  std::size_t done() const { return next_; }

 private:
  // Whether the next step acts on the modal window now.
  bool due(QWidget* modal) const {
    if (next_ >= steps_.size() || modal == nullptr || !modal->isVisible()) return false;
    if (steps_[next_].class_name != std::string(modal->metaObject()->className())) return false;
    return !steps_[next_].ready || steps_[next_].ready();
  }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  bool busy_ = false;
  QTimer timer_;
};

void click(QWidget* window, const char* name) { window->findChild<QPushButton*>(name)->click(); }

// A real mouse click on a button of the window.
void press(QWidget* window, const char* name) {
  auto* button = window->findChild<QPushButton*>(name);
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

// Replaces the text of an edit as a user does: select all, then type.
void type_into(QLineEdit* edit, const std::string& text) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, QString::fromStdString(text));
}

// A real click on a row of the list, with the modifiers held.
void click_row(QTreeView* list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const int y = list->visualRect(list->model()->index(row, 0)).center().y();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, QPoint(list->viewport()->width() / 2, y));
}

// The output-folder dialog answered with the folder, typed in, and "OK".
ScriptDriver::Step output_folder_step(const std::string& folder) {
  return {"TOKBottomDlg5", [folder](QWidget* dialog) {
            type_into(dialog->findChild<QLineEdit*>("Edit1"), folder);
            press(dialog, "OKBtn");
          }};
}

// The number in the page's "Findings: n" heading, or -1.
int page_findings(const std::string& page) {
  const std::string text = test::read_bytes(page);
  const std::size_t at = text.find("<h2>Findings: ");
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 14);
}

// True while no window of the class is on the screen.
bool none_shown(const char* class_name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && class_name == std::string(w->metaObject()->className())) return false;
  return true;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> out;
  if (!fs::exists(folder)) return out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

class StaticAnalysisTool : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The shipped definitions of C and Python, and the real tool.
    edt_clear_all();
    for (const char* name : {"c.edt", "py.edt"}) {
      fs::copy_file(fs::path(MIRTO_STAGE_DIR) / name, dir_.file(name), fs::copy_options::overwrite_existing);
      ASSERT_EQ(edt_load(name, -1), 0) << name;
    }
    fs::create_symlink(fs::path(MIRTO_STAGE_DIR) / "zoridudevo", dir_.file("zoridudevo"));
    g_sys_settings.delimit = 2;
    g_sys_settings.lcntknd = 1;
    g_sys_settings.mdcutflg = 1;
    g_sys_settings.csvpatno = 1;
    g_sys_settings.csvlinno = 2;
    g_sys_settings.csvdatno = 3;
    g_sys_settings.csvdscno = 4;
    set_window_factory("TExecuteDlg", [](TSDIAppForm& m) { return new TExecuteDlg(&m); });
    set_window_factory("TExecuteDlg2", [](TSDIAppForm& m) { return new TExecuteDlg2(&m); });
    create_program_windows(w());

    src_ = dir_.file("src");
    test::write_bytes(src_ + "/a.c",
                      "// a.c TODO outside\n"
                      "int g;\n"
                      "\n"
                      "int one(int a)\n"
                      "{\n"
                      "  // TODO first\n"
                      "  return a; /* FIXME second */\n"
                      "}\n"
                      "\n"
                      "int two(int a, int b, int c, int d, int e, int f)\n"
                      "{\n"
                      "  return a;\n"
                      "}\n");
    test::write_bytes(src_ + "/b.py",
                      "def alpha(x):\n"
                      "    # XXX check\n"
                      "    return x\n"
                      "\n"
                      "def beta(y):\n"
                      "    return y  # HACK\n");
  }
  void TearDown() override {
    set_static_analysis_dialogs(nullptr);
    MainWindowTest::TearDown();
  }

  std::string src_;
};

TEST_F(StaticAnalysisTool, BatchPagesAndTheFindingsTallyPerModule) {
  ProgramStaticAnalysisDialogs dialogs(&w());
  set_static_analysis_dialogs(&dialogs);
  const std::string pages = dir_.file("pages");
  fs::create_directories(pages);
  copy_cut(g_sys_settings.outpath, pages.c_str());
  g_sys_settings.mkpavldir = 0;
  g_sys_settings.schmode = 5;
  char path[kPathSize];
  copy_cut(path, src_.c_str());
  w().SetAfterFileList(path, 0, 1);

  std::map<int, std::string> hits;  // row -> "path module: the tally's count"
  std::vector<std::string> pages_seen;
  int rows = 0;
  const std::string findings = pages + "/zoridudevo.csv";
  ScriptDriver driver({
      {"TExecuteDlg", [&](QWidget* window) {
         auto* list = window->findChild<QTreeView*>("ListView1");
         rows = list->model()->rowCount();
         EXPECT_TRUE(window->findChild<QPushButton*>("Button3")->isVisible());
         click(window, "Button3");  // every row is selected: the batch
       }},
      {"TOKBottomDlg5", [](QWidget* dialog) { click(dialog, "OKBtn"); }},
      // Back in the result window once the batch has written its pages and
      // its progress window is gone.
      {"TExecuteDlg",
       [&](QWidget* window) {
         pages_seen = files_in(pages);
         click(window, "Button4");  // search kind 5: the findings tally
       },
       [&] { return files_in(pages).size() == static_cast<std::size_t>(rows) + 1 && none_shown("TOKBottomDlg4"); }},
      {"TOKBottomDlg", [&](QWidget* dialog) {
         dialog->findChild<QLineEdit*>("Edit6")->setText(QString::fromStdString(findings));
         click(dialog, "OKBtn");
       }},
      {"TExecuteDlg", [&](QWidget* window) {
         QAbstractItemModel* model = window->findChild<QTreeView*>("ListView1")->model();
         const int last = model->columnCount() - 1;
         EXPECT_EQ(model->headerData(last, Qt::Horizontal).toString(), "Warning");
         auto text = [model](int row, int column) { return model->index(row, column).data().toString(); };
         for (int i = 0; i < model->rowCount(); ++i) {
           hits[text(i, 0).toInt()] =
               text(i, 1).toStdString() + " " + text(i, 2).toStdString() + ": " + text(i, last).toStdString();
         }
         static_cast<QDialog*>(window)->reject();
       }},
  });
  w().Astepcnt1Execute();
  EXPECT_EQ(driver.done(), 5u);

  // One page per row and the findings file.
  std::vector<std::string> expected_pages;
  for (int i = 1; i <= rows; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%08d.html", i);
    expected_pages.push_back(name);
  }
  expected_pages.push_back("zoridudevo.csv");
  EXPECT_EQ(pages_seen, expected_pages);

  // The findings as the tool wrote them, written out by hand.
  const std::string a = src_ + "/a.c", b = src_ + "/b.py";
  EXPECT_EQ(lines_of(test::read_bytes(findings)),
            (std::vector<std::string>{
                "\"" + a + "\",\"1\",\"ZD106\",\"marker comment TODO\"",
                "\"" + a + "\",\"6\",\"ZD106\",\"marker comment TODO\"",
                "\"" + a + "\",\"7\",\"ZD106\",\"marker comment FIXME\"",
                "\"" + a + "\",\"10\",\"ZD104\",\"6 parameters, more than 5\"",
                "\"" + b + "\",\"2\",\"ZD106\",\"marker comment XXX\"",
                "\"" + b + "\",\"6\",\"ZD106\",\"marker comment HACK\"",
            }));
  // The tally counts, per module, exactly the findings that the tool wrote
  // for its row (its page says how many). The Python cutter gives alpha
  // its head line only, so the comment below it falls into beta's range.
  const std::map<int, std::string> expected = {
      {1, "a.c Out of module: 1"}, {2, "a.c one: 2"}, {3, "a.c two: 1"}, {4, "b.py alpha: 0"}, {5, "b.py beta: 2"}};
  EXPECT_EQ(hits, expected);
  for (const auto& [row, text] : expected) {
    char name[32];
    std::snprintf(name, sizeof name, "/%08d.html", row);
    const std::string count = text.substr(text.rfind(' ') + 1);
    EXPECT_NE(test::read_bytes(pages + name).find("<h2>Findings: " + count + "</h2>"), std::string::npos) << name;
  }
}

// An auto-execution compare with [PAVLAUTO] 1 (pages into [PAVLPATH]) and 2
// (into its dated subfolder): the tool writes one page per compare row, and
// every row of the report names its page in the "Result comparison" column.
TEST_F(StaticAnalysisTool, AutoExecutionWritesPagesAndTheResultComparisonColumn) {
  const std::string old = dir_.file("old");
  test::write_bytes(old + "/a.c", "int g;\n\nint one(int a)\n{\n  return a;\n}\n");
  test::write_bytes(old + "/c.c", "int gone(void)\n{\n  return 0; // TODO\n}\n");
  for (int pavlauto : {1, 2}) {
    const std::string out = dir_.file("out" + std::to_string(pavlauto));
    const std::string pages = dir_.file("pages" + std::to_string(pavlauto));
    fs::create_directories(out);
    fs::create_directories(pages);
    test::write_bytes(dir_.file("run.lmc"), "[AFTPATH]\r\n" + src_ + "\r\n[BFRPATH]\r\n" + old +
                                                "\r\n[EXEMODE]\r\n1\r\n[RSLMODE]\r\n0\r\n[RSLPATH]\r\n" + out +
                                                "\r\n[PAVLAUTO]\r\n" + std::to_string(pavlauto) +
                                                "\r\n[PAVLSLCT]\r\n0\r\n[PAVLPATH]\r\n" + pages + "\r\n");
    answer_open({from_cp932(dir_.file("run.lmc"))});
    w().N2Click();
    EXPECT_TRUE(messages_.warnings.empty()) << pavlauto;

    const std::vector<std::string> reports = files_in(out);
    ASSERT_EQ(reports.size(), 1u) << pavlauto;
    const std::vector<std::string> report = lines_of(test::read_bytes(out + "/" + reports[0]));
    ASSERT_GE(report.size(), 3u);
    EXPECT_EQ(report[0].substr(report[0].rfind(',') + 1), "Result comparison") << report[0];
    const std::string folder = pavlauto == 1 ? pages : pages + "/" + g_auto_stamp;
    EXPECT_EQ(files_in(pages).size(), pavlauto == 1 ? 7u : 1u) << pavlauto;  // 6 pages and the findings
    int rows = 0;
    for (std::size_t i = 1; i + 1 < report.size(); ++i) {
      std::string cell = report[i].substr(report[i].rfind(',') + 1);
      if (cell.front() == '"') cell = cell.substr(1, cell.size() - 2);  // a deleted row's page
      char name[32];
      std::snprintf(name, sizeof name, "/%08d.html", ++rows);
      EXPECT_EQ(cell, folder + name) << report[i];
      EXPECT_TRUE(fs::exists(cell)) << cell;
    }
    EXPECT_EQ(rows, 6) << pavlauto;
    EXPECT_EQ(files_in(folder).size(), 7u) << pavlauto;
    // The deleted module is analysed from its before-change record.
    EXPECT_NE(test::read_bytes(folder + "/00000006.html").find("only a record before change"), std::string::npos);
    EXPECT_NE(test::read_bytes(folder + "/zoridudevo.csv").find(old + "/c.c\",\"3\",\"ZD106\""), std::string::npos);
  }
}

// A keyword search stopped with "Abort" leaves the engines' stop request set;
// a batch the user then starts on a few selected rows still runs every one of
// them and writes their pages.
TEST_F(StaticAnalysisTool, BatchAfterAnAbortedSearchWritesThePagesOfTheSelectedRows) {
  ProgramStaticAnalysisDialogs dialogs(&w());
  set_static_analysis_dialogs(&dialogs);
  // Enough modules and words that the search pumps the events many times.
  for (int f = 0; f < 40; ++f) {
    std::string text;
    for (int m = 0; m < 5; ++m) text += "int f" + std::to_string(m) + "(int a)\n{\n  return a + 1;\n}\n\n";
    test::write_bytes(src_ + "/m" + std::to_string(f) + ".c", text);
  }
  std::string words;
  for (int k = 0; k < 40; ++k) words += std::string(k == 0 ? "" : " ") + static_cast<char>('a' + k % 26) + "1";
  const std::string pages = dir_.file("pages");
  fs::create_directories(pages);
  g_sys_settings.schmode = 1;
  g_sys_settings.mkpavldir = 0;
  char path[kPathSize];
  copy_cut(path, src_.c_str());
  w().SetAfterFileList(path, 0, 1);

  bool aborted = false;
  int stop_after_search = -1;
  std::vector<int> chosen;
  std::vector<std::string> written;
  QTimer abort;  // clicks "Abort" while the search pumps the events
  ScriptDriver driver({
      {"TExecuteDlg",
       [&](QWidget* window) {
         auto* list = window->findChild<QTreeView*>("ListView1");
         auto* stop = window->findChild<QPushButton*>("Button5");
         QObject::connect(&abort, &QTimer::timeout, [&aborted, stop] {
           if (aborted || !stop->isVisible() || !stop->isEnabled()) return;
           aborted = true;
           QTest::mouseClick(stop, Qt::LeftButton);
         });
         abort.start(0);
         type_into(window->findChild<QComboBox*>("ComboBox2")->lineEdit(), words);
         press(window, "Button4");
         abort.stop();
         stop_after_search = g_stop_flag;
         EXPECT_EQ(window->findChild<QLabel*>("Label1")->text(), "Under suspension");
         // Rows 3 to 5 by a click and a Shift+click.
         click_row(list, 2);
         click_row(list, 4, Qt::ShiftModifier);
         for (int i = 2; i <= 4; ++i) chosen.push_back(list->model()->index(i, 0).data().toInt());
         press(window, "Button3");
       }},
      output_folder_step(pages),
      {"TExecuteDlg",
       [&](QWidget* window) {
         written = files_in(pages);
         static_cast<QDialog*>(window)->reject();
       },
       // Once the batch has ended: its findings file is there, or it failed.
       [&] {
         return none_shown("TOKBottomDlg4") && (fs::exists(pages + "/zoridudevo.csv") || !messages_.warnings.empty());
       }},
  });
  w().Astepcnt1Execute();
  ASSERT_EQ(driver.done(), 3u);
  EXPECT_TRUE(aborted);
  EXPECT_EQ(stop_after_search, 1);
  EXPECT_TRUE(messages_.warnings.empty());
  std::vector<std::string> expected;
  for (int row : chosen) {
    char name[32];
    std::snprintf(name, sizeof name, "%08d.html", row);
    expected.push_back(name);
  }
  expected.push_back("zoridudevo.csv");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(written, expected);
}

// The shipped settings file as shipped, with only counting by module turned
// on: the search panel is there, and the tool's own findings file read as
// "Static analysis result file" gives every module the count of findings
// that its page reports.
TEST_F(StaticAnalysisTool, ShippedSettingsReadTheToolsFindingsPerModule) {
  ProgramStaticAnalysisDialogs dialogs(&w());
  set_static_analysis_dialogs(&dialogs);
  edt_clear_all();
  for (const auto& entry : fs::directory_iterator(MIRTO_STAGE_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name == "duzizavi.dat" || entry.path().extension() == ".edt")
      fs::copy_file(entry.path(), dir_.file(name), fs::copy_options::overwrite_existing);
  }
  std::memset(&g_sys_settings, 0, sizeof g_sys_settings);
  ASSERT_EQ(load_sysext(nullptr, 1), 0);
  g_sys_settings.lcntknd = 1;
  // A C file with CR LF line ends beside the fixture's LF ones.
  test::write_bytes(src_ + "/c.c",
                    "/* c.c */\r\n"
                    "int three(int a, int b, int c, int d, int e, int f)\r\n"
                    "{\r\n"
                    "  return a; // TODO crlf\r\n"
                    "}\r\n");
  const std::string pages = dir_.file("pages");
  fs::create_directories(pages);
  const std::string findings = pages + "/zoridudevo.csv";
  char path[kPathSize];
  copy_cut(path, src_.c_str());
  w().SetAfterFileList(path, 0, 1);

  std::map<int, int> tally;  // row -> the "Warning" column
  int rows = 0;
  ScriptDriver driver({
      {"TExecuteDlg",
       [&](QWidget* window) {
         rows = window->findChild<QTreeView*>("ListView1")->model()->rowCount();
         EXPECT_TRUE(window->findChild<QComboBox*>("ComboBox1")->isVisible());
         press(window, "Button3");  // every row is selected: the batch
       }},
      output_folder_step(pages),
      {"TExecuteDlg",
       [&](QWidget* window) {
         // The last kind of the list, chosen with the keyboard.
         auto* kinds = window->findChild<QComboBox*>("ComboBox1");
         kinds->setFocus();
         QTest::keyClick(kinds, Qt::Key_End);
         EXPECT_EQ(g_sys_settings.schmode, 5);
         press(window, "Button4");
       },
       [&] { return none_shown("TOKBottomDlg4") && fs::exists(findings); }},
      {"TOKBottomDlg",
       [&](QWidget* dialog) {
         type_into(dialog->findChild<QLineEdit*>("Edit6"), findings);
         press(dialog, "OKBtn");
       }},
      {"TExecuteDlg",
       [&](QWidget* window) {
         QAbstractItemModel* model = window->findChild<QTreeView*>("ListView1")->model();
         const int last = model->columnCount() - 1;
         EXPECT_EQ(model->headerData(last, Qt::Horizontal).toString(), "Warning");
         for (int i = 0; i < model->rowCount(); ++i)
           tally[model->index(i, 0).data().toInt()] = model->index(i, last).data().toInt();
         static_cast<QDialog*>(window)->reject();
       }},
  });
  w().Astepcnt1Execute();
  ASSERT_EQ(driver.done(), 5u);
  ASSERT_GT(rows, 0);
  std::map<int, int> on_pages;
  int total = 0;
  for (int row = 1; row <= rows; ++row) {
    char name[32];
    std::snprintf(name, sizeof name, "/%08d.html", row);
    on_pages[row] = page_findings(pages + name);
    total += on_pages[row];
  }
  EXPECT_EQ(tally, on_pages);
  EXPECT_EQ(total, 8);  // the fixture's six findings and the CR LF file's two
}

// Rows that the tool could not analyse are counted, and the batch's end
// says how many and why the first one failed.
TEST_F(StaticAnalysisTool, ABatchSaysWhichRowsCouldNotBeAnalysed) {
  ProgramStaticAnalysisDialogs dialogs(&w());
  set_static_analysis_dialogs(&dialogs);
  const std::string pages = dir_.file("pages");
  fs::create_directories(pages);
  g_sys_settings.mkpavldir = 0;
  char path[kPathSize];
  copy_cut(path, src_.c_str());
  w().SetAfterFileList(path, 0, 1);
  ScriptDriver driver({
      {"TExecuteDlg",
       [&](QWidget* window) {
         // b.py's two modules (rows 4 and 5) lose their file once counted.
         fs::remove(src_ + "/b.py");
         press(window, "Button3");
       }},
      output_folder_step(pages),
      {"TExecuteDlg", [&](QWidget* window) { static_cast<QDialog*>(window)->reject(); },
       [&] { return none_shown("TOKBottomDlg4") && !messages_.warnings.empty(); }},
  });
  w().Astepcnt1Execute();
  ASSERT_EQ(driver.done(), 3u);
  EXPECT_EQ(messages_.warnings, std::vector<std::string>{"2 of 5 rows could not be analysed.\nrow 4: zoridudevo: "
                                                         "The record's file cannot be opened."});
  EXPECT_EQ(files_in(pages).size(), 6u);  // every row's page, and the findings of the rows analysed
}

// A finding code typed into the keyword box, with "And" ticked, still holds
// when the findings search has asked for its file: only findings of that
// code are counted, in the count and in the compare result window.
TEST_F(StaticAnalysisTool, ATypedFindingCodeFiltersTheFindingsSearch) {
  ProgramStaticAnalysisDialogs dialogs(&w());
  set_static_analysis_dialogs(&dialogs);
  g_sys_settings.schmode = 1;
  g_sys_settings.andsch = 0;
  const std::string a = src_ + "/a.c", b = src_ + "/b.py";
  const std::string findings = dir_.file("findings.csv");
  test::write_bytes(findings, "\"" + a + "\",\"6\",\"ZD106\",\"x\"\r\n\"" + a + "\",\"7\",\"ZD106\",\"x\"\r\n\"" + a +
                                  "\",\"10\",\"ZD104\",\"x\"\r\n\"" + b + "\",\"6\",\"ZD106\",\"x\"\r\n");
  const std::string old = dir_.file("old");
  fs::copy(src_, old);
  char path[kPathSize];
  copy_cut(path, src_.c_str());
  w().SetAfterFileList(path, 0, 1);
  copy_cut(path, old.c_str());
  w().SetBeforeFileList(path, 0, 1);

  for (const char* window_class : {"TExecuteDlg", "TExecuteDlg2"}) {
    SCOPED_TRACE(window_class);
    int warnings = -1;
    QString keyword_after;
    bool and_after = false;
    ScriptDriver driver({
        {window_class,
         [&](QWidget* window) {
           // Choose the kind, then type the code and tick "And", as a user does.
           auto* kinds = window->findChild<QComboBox*>("ComboBox1");
           kinds->setFocus();
           QTest::keyClick(kinds, Qt::Key_End);
           type_into(window->findChild<QComboBox*>("ComboBox2")->lineEdit(), "ZD104");
           auto* and_box = window->findChild<QCheckBox*>("CheckBox1");
           QTest::mouseClick(and_box, Qt::LeftButton, Qt::NoModifier, QPoint(4, and_box->height() / 2));
           press(window, "Button4");
         }},
        {"TOKBottomDlg",
         [&](QWidget* dialog) {
           type_into(dialog->findChild<QLineEdit*>("Edit6"), findings);
           press(dialog, "OKBtn");
         }},
        {window_class,
         [&](QWidget* window) {
           QAbstractItemModel* model = window->findChild<QTreeView*>("ListView1")->model();
           warnings = 0;
           for (int c = 0; c < model->columnCount(); ++c) {
             if (!model->headerData(c, Qt::Horizontal).toString().startsWith("Warning")) continue;
             for (int i = 0; i < model->rowCount(); ++i) warnings += model->index(i, c).data().toInt();
           }
           keyword_after = window->findChild<QComboBox*>("ComboBox2")->currentText();
           and_after = window->findChild<QCheckBox*>("CheckBox1")->isChecked();
           static_cast<QDialog*>(window)->reject();
         }},
    });
    if (std::string(window_class) == "TExecuteDlg")
      w().Astepcnt1Execute();
    else
      w().Modulecmp1Execute();
    ASSERT_EQ(driver.done(), 3u);
    EXPECT_EQ(warnings, 1);  // the one ZD104 finding, not all four
    EXPECT_EQ(keyword_after, "ZD104");
    EXPECT_TRUE(and_after);
    EXPECT_EQ(g_sys_settings.andsch, 1);
    g_sys_settings.schmode = 1;
    g_sys_settings.andsch = 0;
  }
}

}  // namespace
