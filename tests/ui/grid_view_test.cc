// The grid's cells beyond their texts: alignment, the full value in a tooltip,
// widening columns and copying a selection.
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTest>

#include "tests/ui/window_fixture.h"

namespace vantor {

namespace {

// Values whose shown texts ("0.13", "250", "13") hide digits.
const char* const kThreeByThree =
    "three variables\n3\nA\nB\nC\n3\n"
    "1 0.125 0\n"
    "2.5 250.49 0.1\n"
    "12.5 -3 1e-07\n";

class GridViewTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ReadData(WriteFile("three.txt", kThreeByThree));
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
    grid = form->StringGrid1;
    model = grid->gridModel();
  }
  // Selects the cells at (row, column) of the model, replacing the selection.
  void Select(std::initializer_list<std::pair<int, int>> cells) {
    grid->selectionModel()->clearSelection();
    for (auto [row, column] : cells)
      grid->selectionModel()->select(model->index(row, column), QItemSelectionModel::Select);
  }
  QString CopiedWithCtrlC() {
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text();
  }
  DataGridView* grid = nullptr;
  DataGridModel* model = nullptr;
};

TEST_F(GridViewTest, ValueCellsAreRightAlignedWithTheFullValueAsTooltip) {
  struct Case {
    int row, column;
    const char* shown;
    const char* full;
  };
  const Case cases[] = {{0, 1, "0.13", "0.125"},
                        {1, 1, "250", "250.49"},
                        {2, 0, "13", "12.5"},
                        {2, 2, "0.00", "1e-07"},
                        {1, 2, "0.10", "0.1"}};
  for (const auto& [row, column, shown, full] : cases) {
    const QModelIndex index = model->index(row, column);
    EXPECT_EQ(model->data(index).toString(), shown) << row << "," << column;
    EXPECT_EQ(model->data(index, Qt::ToolTipRole).toString(), full) << row << "," << column;
    EXPECT_EQ(
        model->data(index, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
        Qt::AlignRight)
        << row << "," << column;
  }
}

// A number too wide for its cell is shown cut where its leading digits are, with
// the ellipsis saying so, not as a shorter number.
TEST_F(GridViewTest, NarrowCellsElideTheLeadingDigits) {
  EXPECT_EQ(grid->textElideMode(), Qt::ElideLeft);
}

TEST_F(GridViewTest, ColumnsCanBeWidened) {
  EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
  grid->horizontalHeader()->resizeSection(1, 90);
  EXPECT_EQ(grid->columnWidth(1), 90);
  EXPECT_EQ(grid->columnWidth(2), 36);
}

TEST_F(GridViewTest, CtrlCCopiesTheSelectionAsTabSeparatedFullValues) {
  grid->setFocus();
  struct Case {
    std::initializer_list<std::pair<int, int>> cells;
    const char* copied;
  };
  const Case cases[] = {
      {{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}},
       "1\t0.125\t0\n2.5\t250.49\t0.1\n12.5\t-3\t1e-07\n"},
      {{{1, 1}}, "250.49\n"},
      // The rectangle around the selection, its unselected cells empty.
      {{{0, 0}, {2, 1}}, "1\t\n\t\n\t-3\n"},
  };
  for (const auto& [cells, copied] : cases) {
    Select(cells);
    EXPECT_EQ(CopiedWithCtrlC(), copied);
  }
}

}  // namespace

}  // namespace vantor
