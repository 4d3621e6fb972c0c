// A user's click on a list's column header, as a real mouse event on the
// header's viewport.
#pragma once

#include <QHeaderView>
#include <QTest>
#include <QTreeView>

namespace test {

// A left click on the middle of the column's header section.
inline void click_header(QTreeView* list, int column) {
  QHeaderView* header = list->header();
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace test
