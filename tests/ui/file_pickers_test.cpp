/*
 * Checks two helpers used by the file choosers: one turns a Windows-style filter string into Qt
 * name filters and a default suffix, and one finds the folder a chooser opens in.
 */
#include "ui/file_pickers.h"

#include <gtest/gtest.h>

namespace {

TEST(FilePickers, FilterListsKeepTheirTextsAndMatchEveryFileWhereWindowsDoes) {
  // Each text is kept as written, but the exe filter and "*.*" both become "(*)", so they match
  // every file.
  EXPECT_EQ(qt_name_filters("Execution file(*.exe)|*.EXE|All files(*.*)|*.*"),
            (QStringList{"Execution file(*.exe) (*)", "All files(*.*) (*)"}));
  EXPECT_EQ(qt_name_filters("Result of static analysis(*.csv)|*.csv"),
            QStringList{"Result of static analysis(*.csv) (*.csv)"});
  EXPECT_EQ(qt_name_filters("String replace file(*.csv)|*.CSV|All files(*.*)|*.*"),
            (QStringList{"String replace file(*.csv) (*.CSV)", "All files(*.*) (*)"}));
  // "exe" gives no default suffix, while "lmc" is kept.
  EXPECT_EQ(platform_default_suffix("exe"), "");
  EXPECT_EQ(platform_default_suffix("lmc"), "lmc");
}

TEST(FilePickers, ChoosersStartInTheFolderOfTheEditsPath) {
  EXPECT_EQ(start_folder_of("/home/me/tools/ed"), "/home/me/tools");
  EXPECT_EQ(start_folder_of("/ed"), "/");
  EXPECT_EQ(start_folder_of("ed"), "");
  EXPECT_EQ(start_folder_of(""), "");
  // A multi-byte UTF-8 folder name is cut at its last slash, just like an ASCII one.
  EXPECT_EQ(start_folder_of(QString::fromUtf8("/\xE8\xA1\xA8/x.csv")), QString::fromUtf8("/\xE8\xA1\xA8"));
}

}  // namespace
