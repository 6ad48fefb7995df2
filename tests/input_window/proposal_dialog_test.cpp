// 断面を提案 on the wall page: the dialog searches on a worker thread, "適用" puts the proposal
// into the boxes as one undo step, "閉じる" leaves them alone.
#include "input_window/proposal_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "input_window/input_window.h"
#include "input_window/verdict_panel.h"
#include "window_test_support.h"

namespace ktv {
namespace {

using testing::Find;
using testing::Installation;
using testing::ScriptedDialogs;
using testing::ScriptedMessages;
namespace fs = std::filesystem;

// One row of the dialog's grid as the tests type it: the lower bound, upper bound and step go into
// columns 2, 3 and 4 as text.
struct Limits {
  double lo, hi, step;
};

// Each test gets a fresh installation and an input window showing the shape page of a copied
// project. Messages and dialogs are scripted, so no modal box waits for a click.
class ProposalDialogTest : public ::testing::Test {
 protected:
  // The leaning-wall project is the default start; a test that needs the cantilever wall calls
  // Start again.
  void SetUp() override {
    install_ = std::make_unique<Installation>();
    Start(std::string(KTV_LEANING_DATA_DIR) + "/standard_leaning_si.mdb");
  }
  void Start(const std::string& project) {
    // The old window is destroyed before StartUp and before the project is copied over the working
    // file, so the new window is the only one built on the fresh copy.
    window_.reset();
    const StartupValues values = install_->StartUp();
    fs::copy_file(project, install_->Working(), fs::copy_options::overwrite_existing);
    window_ = std::make_unique<InputWindow>(values, messages_, dialogs_);
    window_->show();
    window_->SelectPage(kShapePage);
  }
  void TearDown() override {
    window_.reset();
    install_.reset();
  }

  // Clicks the button found by its object name and returns the dialog among the window's children.
  // It is null when the click made none, and every test asserts against that.
  ProposalDialog* Open() {
    Find<QPushButton>(*window_, QStringLiteral("cmd断面を提案"))->click();
    return window_->findChild<ProposalDialog*>();
  }

  // Only the named rows ticked, with the given grids (a small grid keeps the search short).
  static void SetGrid(ProposalDialog& dialog, const std::map<QString, Limits>& grid) {
    // Column 0 holds the field's key in Qt::UserRole and column 1 the tick. A row whose key is not
    // in the map is unticked and its bounds are left as they are, so only the named fields vary.
    QTableWidget* t = dialog.Grid();
    for (int r = 0; r < t->rowCount(); ++r) {
      const auto it = grid.find(t->item(r, 0)->data(Qt::UserRole).toString());
      t->item(r, 1)->setCheckState(it == grid.end() ? Qt::Unchecked : Qt::Checked);
      if (it == grid.end()) continue;
      t->item(r, 2)->setText(QString::number(it->second.lo));
      t->item(r, 3)->setText(QString::number(it->second.hi));
      t->item(r, 4)->setText(QString::number(it->second.step));
    }
  }

  // Start must report Running at once, because the search runs on a worker thread. The event loop
  // then turns until Result holds a value, for at most 120 s.
  static void Run(ProposalDialog& dialog) {
    dialog.Start();
    ASSERT_TRUE(dialog.Running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Result().has_value(); }, 120000));
  }

  // The boxes the search may change.
  std::tuple<std::array<std::string, 3>, std::array<std::string, 3>, std::array<std::string, 5>,
             std::string>
  Shape() const {
    // Compared as one tuple before Apply, after Apply and after Undo.
    const WindowInputs in = window_->CollectInputs();
    return {in.t, in.l, in.d, in.b};
  }
  // Counts the rows the verdict panel shows as not ok; more than zero means the wall fails as it
  // stands.
  int Failed() {
    int n = 0;
    for (const CheckRow& r : window_->Verdicts()->Shown().rows) n += r.verdict.ok ? 0 : 1;
    return n;
  }

  std::unique_ptr<Installation> install_;
  ScriptedMessages messages_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<InputWindow> window_;
};

// Three axes with coarse steps. The first case and CloseLeavesTheBoxesAlone expect this grid to
// find a passing section for the leaning project.
const std::map<QString, Limits> kPassingGrid = {
    {"T1", {3000, 4000, 500}}, {"L1", {850, 1450, 300}}, {"B", {2400, 2800, 400}}};

// The leaning project fails as loaded. The cantilever project is made to fail by typing into a
// length box. In both cases the search must find a section, Apply must clear every failing row,
// and a single Undo must bring every box back.
TEST_F(ProposalDialogTest, ApplyMakesTheWallPassAndOneUndoRestoresIt) {
  struct Case {
    std::string project;
    const char* box;  // typed to make the wall fail; null: it fails as it stands
    const char* text;
    std::map<QString, Limits> grid;
  };
  const Case cases[] = {
      {std::string(KTV_LEANING_DATA_DIR) + "/standard_leaning_si.mdb", nullptr, nullptr,
       kPassingGrid},
      {std::string(KTV_CANTILEVER_DATA_DIR) + "/standard_cantilever_si.mdb",
       "txtL(2)",
       "1200",
       {{"L1", {600, 1200, 200}}, {"L3", {2000, 2800, 200}}, {"ctc00", {125, 250, 125}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project);
    Start(c.project);
    if (c.box) testing::Enter(*window_, QString::fromUtf8(c.box), QString::fromUtf8(c.text));
    // Without a failing start, a passing result after Apply would prove nothing.
    ASSERT_GT(Failed(), 0);
    const auto before = Shape();
    // The whole input set is kept as well, so Undo is checked against the full project and not
    // only the boxes in Shape.
    const WindowInputs inputs_before = window_->CollectInputs();
    ProposalDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    SetGrid(*dialog, c.grid);
    Run(*dialog);
    ASSERT_TRUE(dialog->Result()->found) << dialog->Status()->text().toStdString();
    EXPECT_GT(dialog->Comparison()->rowCount(), 2);
    // With the environment variable set, its value is a path prefix. The picture is saved as that
    // prefix plus 1 (leaning case) or 2 (case with a typed box) and ".png".
    if (const char* shot = std::getenv("KTV_PROPOSAL_SHOT")) {
      dialog->grab().save(QString::fromUtf8(shot) + QString::number(c.box ? 2 : 1) + ".png");
    }

    dialog->ApplyButton()->click();
    // Lets the work queued by the click run before the boxes and verdicts are read.
    QCoreApplication::processEvents();
    EXPECT_NE(Shape(), before);
    EXPECT_EQ(Failed(), 0);
    EXPECT_EQ(window_->Verdicts()->Overall()->text(), QStringLiteral("総合判定 ＯＫ"));

    // A single trigger must undo the whole proposal, which shows that Apply made one undo step.
    window_->findChild<QAction*>(QStringLiteral("Undo"))->trigger();
    EXPECT_EQ(Shape(), before);
    EXPECT_TRUE(SameProject(window_->CollectInputs(), inputs_before));
    EXPECT_GT(Failed(), 0);
  }
}

// Closing after a section was found must leave the boxes as they were and the wall still failing.
TEST_F(ProposalDialogTest, CloseLeavesTheBoxesAlone) {
  const auto before = Shape();
  ProposalDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  SetGrid(*dialog, kPassingGrid);
  Run(*dialog);
  ASSERT_TRUE(dialog->Result()->found);
  dialog->CloseButton()->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(Shape(), before);
  EXPECT_GT(Failed(), 0);
}

// A narrow T2 band that the test expects no section to pass. The status must name the first check
// that fails everywhere and ask for a wider grid, and Apply stays disabled.
TEST_F(ProposalDialogTest, NothingPassingNamesTheCheckAndAsksForAWiderGrid) {
  ProposalDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  SetGrid(*dialog, {{"T2", {350, 370, 10}}});
  Run(*dialog);
  EXPECT_FALSE(dialog->Result()->found);
  ASSERT_FALSE(dialog->Result()->failing_everywhere.empty());
  const QString status = dialog->Status()->text();
  EXPECT_TRUE(status.contains(QString::fromStdString(dialog->Result()->failing_everywhere[0])));
  EXPECT_TRUE(status.contains(QStringLiteral("広げる")));
  EXPECT_FALSE(dialog->ApplyButton()->isEnabled());
}

// The untouched default grid is far too large to finish. Cancel follows Start at once, and the
// result must then arrive within 60 s, marked cancelled, with fewer candidates tried than the
// total.
TEST_F(ProposalDialogTest, TheSearchRunsBesideTheWindowAndCanBeCancelled) {
  ProposalDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  dialog->Start();  // the whole default grid: far longer than the test waits
  ASSERT_TRUE(dialog->Running());
  dialog->Cancel();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->Result().has_value(); }, 60000));
  EXPECT_TRUE(dialog->Result()->cancelled);
  EXPECT_LT(dialog->Result()->tried, dialog->Result()->total);
}

// A lower bound above the upper bound is refused by Start itself: no search runs, and the status
// names the lower bound.
TEST_F(ProposalDialogTest, AGridThatCannotBeReadDoesNotStart) {
  ProposalDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  SetGrid(*dialog, {{"T2", {500, 300, 50}}});
  dialog->Start();
  EXPECT_FALSE(dialog->Running());
  EXPECT_TRUE(dialog->Status()->text().contains(QStringLiteral("下限")));
}

TEST_F(ProposalDialogTest, BarsReadByTheirNamesAndTheComparisonNamesThem) {
  Start(std::string(KTV_CANTILEVER_DATA_DIR) + "/standard_cantilever_si.mdb");
  // The bar row's current value must match the combo box's text, trimmed.
  const QString shown = Find<QComboBox>(*window_, QStringLiteral("cboStl_Size(6)"))->currentText();
  ProposalDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  QTableWidget* t = dialog->Grid();
  int row = -1;
  for (int r = 0; r < t->rowCount(); ++r) {
    if (t->item(r, 0)->data(Qt::UserRole).toString() == QStringLiteral("Size06")) row = r;
  }
  ASSERT_GE(row, 0);
  // The bar row shows a readable label, and its bounds are bar names (starting with D) rather than
  // the stored index.
  EXPECT_EQ(t->item(row, 0)->text(), QStringLiteral("D-D'配筋1 鉄筋径"));
  EXPECT_EQ(t->item(row, 5)->text(), shown.trimmed());
  EXPECT_TRUE(t->item(row, 2)->text().startsWith(QLatin1Char('D')));

  // Only the heel bar may change, to the next larger one typed by its name (in any case).
  auto* box = Find<QComboBox>(*window_, QStringLiteral("cboStl_Size(6)"));
  // A next, larger bar must exist in the combo for this case.
  ASSERT_LT(box->currentIndex() + 1, box->count());
  const QString larger = box->itemText(box->currentIndex() + 1).trimmed();
  // An empty map unticks every row, so that only the heel bar row ticked below varies.
  SetGrid(*dialog, {});
  t->item(row, 1)->setCheckState(Qt::Checked);
  // The lower bound is typed in lower case and the upper bound as listed. Both must read as the
  // same bar, so the grid has exactly one candidate.
  t->item(row, 2)->setText(larger.toLower());
  t->item(row, 3)->setText(larger);
  Run(*dialog);
  const Proposal& p = *dialog->Result();
  EXPECT_EQ(p.total, 1);
  ASSERT_TRUE(p.found) << dialog->Status()->text().toStdString();
  bool named = false;
  // The comparison row labelled with the bar must show the old and new names joined by an arrow.
  for (int r = 0; r < dialog->Comparison()->rowCount(); ++r) {
    if (dialog->Comparison()->item(r, 0)->text() != QStringLiteral("D-D'配筋1 鉄筋径")) continue;
    named = true;
    EXPECT_EQ(dialog->Comparison()->item(r, 2)->text(),
              QStringLiteral("%1 → %2").arg(shown.trimmed(), larger));
  }
  EXPECT_TRUE(named);

  // A name the list does not hold is refused before the search.
  t->item(row, 3)->setText(QStringLiteral("D99"));
  // An unknown bar name is refused like an inverted range: no search runs, and the status names
  // the lower bound.
  dialog->Start();
  EXPECT_FALSE(dialog->Running());
  EXPECT_TRUE(dialog->Status()->text().contains(QStringLiteral("下限")));
}

}  // namespace
}  // namespace ktv
