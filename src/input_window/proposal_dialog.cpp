/*
 * Lets the user choose which wall dimensions and bar choices may change, each with a lower bound,
 * an upper bound and a step, and then runs ProposeSection on a worker thread. Start validates the
 * grid, resets the shared progress state and launches the thread. A 100 ms timer calls Poll, which
 * reads the counters and the best objective so far until done_ is set; Finish then joins the
 * thread and shows either a before/after comparison or why no candidate passed. Bar sizes are
 * stored as indices into the size list but are shown and typed by their names.
 */
#include "input_window/proposal_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <tuple>

#include "app/catalogue.h"
#include "input_window/verdict_panel.h"

namespace ktv {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Column indices of the axis grid; kColumns is the column count the grid is created with.
enum Column { kName, kTick, kLo, kHi, kStep, kPresent, kColumns };

// Ten significant digits in 'g' form, so 0.35 reads "0.35" rather than "0.350000".
QString Number(double v) { return QString::number(v, 'g', 10); }

// The bar position 0–7 of "Size0n" / "ctc0n"; -1 for a dimension.
int BarPosition(const std::string& name) {
  // Only the exact form prefix plus one digit 0–7 matches: "Size03" gives 3 and "ctc07" gives 7,
  // while "Size08", "Size012" and "H" give -1.
  for (const char* prefix : {"Size0", "ctc0"}) {
    const std::string p = prefix;
    if (name.size() == p.size() + 1 && name.rfind(p, 0) == 0 && name.back() >= '0' &&
        name.back() <= '7') {
      return name.back() - '0';
    }
  }
  return -1;
}
// True for any name starting with "Size", so callers also require BarPosition >= 0 before treating
// the name as a bar.
bool IsBarSize(const std::string& name) { return name.rfind("Size", 0) == 0; }

// A bar position as the materials page names it: "A-A'配筋1".
QString PositionName(int position) {
  // Each section holds two positions: position 5 gives kSections[2] and 5 % 2 + 1 = 2, so
  // "C-C'配筋2".
  static const char* const kSections[] = {"A-A'", "B-B'", "C-C'", "D-D'"};
  return QStringLiteral("%1配筋%2")
      .arg(QLatin1String(kSections[position / 2]))
      .arg(position % 2 + 1);
}

// How a grid value reads: lengths in mm, bars by the names of the materials page.
QString Caption(const std::string& name) {
  // "Size03" reads "B-B'配筋2 鉄筋径", "ctc03" reads "B-B'配筋2 @ (mm)", and any other name is shown as
  // itself with "(mm)".
  const int position = BarPosition(name);
  if (position >= 0 && IsBarSize(name))
    return QStringLiteral("%1 鉄筋径").arg(PositionName(position));
  if (position >= 0) return QStringLiteral("%1 @ (mm)").arg(PositionName(position));
  return QStringLiteral("%1 (mm)").arg(Q(name));
}

std::optional<double> ReadNumber(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  // Empty or non-numeric text and non-finite results both give no value, so callers only ever see
  // usable numbers.
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

QString RowText(const CheckRow& row) {
  const auto t = PanelTexts(row);
  // Joins panel columns 3 to 7 into the value text of one check row.
  return QStringLiteral("%1 %2 %3 %4 %5").arg(Q(t[3]), Q(t[4]), Q(t[5]), Q(t[6]), Q(t[7]));
}

QString RowName(const CheckRow& row) {
  const auto t = PanelTexts(row);
  // Column 0 is left out of the name when it is empty, which avoids a leading space.
  return Q(t[0].empty() ? t[1] + " " + t[2] : t[0] + " " + t[1] + " " + t[2]);
}

}  // namespace

std::vector<QString> ProposalDialog::BarNames(int position) const {
  std::vector<QString> names;
  // The size list depends on the present project's bar kind; kind 1 is used when the project has
  // no bar data.
  const int type = setup_.present.rebar ? setup_.present.rebar->kind : 1;
  for (const std::string& entry : SizeListEntries(type, position))
    names.push_back(Q(entry).trimmed());
  return names;
}

// A bar size is shown by name only when the value is a whole in-range index: with the list [D10,
// D13, D16], 2 shows "D16", while 2.5 or 3 fall back to the plain number.
QString ProposalDialog::Shown(const std::string& name, double value) const {
  const int position = BarPosition(name);
  if (position < 0 || !IsBarSize(name)) return Number(value);
  const std::vector<QString> names = BarNames(position);
  const double index = std::round(value);
  if (index == value && index >= 0 && index < static_cast<double>(names.size())) {
    return names[static_cast<size_t>(index)];
  }
  return Number(value);
}

std::optional<double> ProposalDialog::Read(const std::string& name, const QString& text) const {
  const int position = BarPosition(name);
  if (position >= 0 && IsBarSize(name)) {
    // A bar by its name ("D19") or by its place in the list.
    const std::vector<QString> names = BarNames(position);
    for (size_t i = 0; i < names.size(); ++i) {
      // Blank list entries are skipped, so blank text never matches them; the match ignores case,
      // so "d13" finds "D13".
      if (!names[i].isEmpty() && names[i].compare(text.trimmed(), Qt::CaseInsensitive) == 0) {
        return static_cast<double>(i);
      }
    }
  }
  // Text that matches no bar name is read as a number, so a typed list index is accepted too.
  return ReadNumber(text);
}

ProposalDialog::ProposalDialog(ProposalDialogSetup setup, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)) {
  setObjectName(QStringLiteral("frm断面の提案"));
  setWindowTitle(QStringLiteral("断面の提案"));
  auto* v = new QVBoxLayout(this);

  v->addWidget(new QLabel(
      QStringLiteral("変更してよい寸法にチェックを付け、下限・上限・刻みを指定してください。"
                     "H・土質・荷重・許容値は変わりません。")));
  grid_ = new QTableWidget(0, kColumns);
  grid_->setObjectName(QStringLiteral("grdGrid"));
  grid_->setHorizontalHeaderLabels({QStringLiteral("項目"), QStringLiteral("変更"),
                                    QStringLiteral("下限"), QStringLiteral("上限"),
                                    QStringLiteral("刻み"), QStringLiteral("現在値")});
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->verticalHeader()->setDefaultSectionSize(24);
  // Rows for the already ticked axes come first, then the unticked offered ones, and this order is
  // the order in which TickedAxes returns them.
  for (const GridAxis& a : setup_.ticked) AddAxisRow(a, true);
  for (const GridAxis& a : setup_.offered) AddAxisRow(a, false);
  // The height is capped at ten rows plus the header: 3 rows give (3 + 1) × 24 + 8 = 104 px.
  grid_->setMaximumHeight((std::min(10, grid_->rowCount()) + 1) * 24 + 8);
  v->addWidget(grid_);

  // Weights are asked for only when steel counts; a concrete weight of 1 against a steel weight of
  // 10 is the default.
  if (setup_.steel) {
    auto* w = new QHBoxLayout;
    w->addWidget(new QLabel(QStringLiteral("重み　コンクリート 1 m³ =")));
    concrete_weight_ = new QLineEdit(QStringLiteral("1"));
    concrete_weight_->setObjectName(QStringLiteral("txtWeightConcrete"));
    concrete_weight_->setMaximumWidth(80);
    w->addWidget(concrete_weight_);
    w->addWidget(new QLabel(QStringLiteral("鉄筋 1 t =")));
    steel_weight_ = new QLineEdit(QStringLiteral("10"));
    steel_weight_->setObjectName(QStringLiteral("txtWeightSteel"));
    steel_weight_->setMaximumWidth(80);
    w->addWidget(steel_weight_);
    w->addStretch();
    v->addLayout(w);
  }

  auto* run = new QHBoxLayout;
  start_ = new QPushButton(QStringLiteral("探索開始"));
  start_->setObjectName(QStringLiteral("cmdStart"));
  cancel_ = new QPushButton(QStringLiteral("中止"));
  cancel_->setObjectName(QStringLiteral("cmdCancel"));
  // Cancel stays off until a search runs and Apply until a proposal is shown; SetRunning and
  // ShowProposal switch them.
  cancel_->setEnabled(false);
  run->addWidget(start_);
  run->addWidget(cancel_);
  run->addStretch();
  v->addLayout(run);
  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("lblStatus"));
  status_->setWordWrap(true);
  v->addWidget(status_);

  comparison_ = new QTableWidget(0, 3);
  comparison_->setObjectName(QStringLiteral("grdComparison"));
  comparison_->setHorizontalHeaderLabels(
      {QStringLiteral("項目"), QStringLiteral("現在の断面"), QStringLiteral("提案")});
  comparison_->verticalHeader()->hide();
  comparison_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  comparison_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  comparison_->horizontalHeader()->setStretchLastSection(true);
  comparison_->verticalHeader()->setDefaultSectionSize(24);
  comparison_->setMinimumHeight(260);
  v->addWidget(comparison_, 1);

  auto* end = new QHBoxLayout;
  end->addStretch();
  apply_ = new QPushButton(QStringLiteral("適用"));
  apply_->setObjectName(QStringLiteral("cmdApply"));
  apply_->setEnabled(false);
  close_ = new QPushButton(QStringLiteral("閉じる"));
  close_->setObjectName(QStringLiteral("cmdClose"));
  end->addWidget(apply_);
  end->addWidget(close_);
  v->addLayout(end);

  poll_ = new QTimer(this);
  poll_->setInterval(100);
  connect(poll_, &QTimer::timeout, this, &ProposalDialog::Poll);
  connect(start_, &QPushButton::clicked, this, &ProposalDialog::Start);
  connect(cancel_, &QPushButton::clicked, this, &ProposalDialog::Cancel);
  connect(apply_, &QPushButton::clicked, this, &QDialog::accept);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  resize(720, 640);
}

// The worker thread captures this, so the destructor signals cancellation through the flag handed
// to the search and waits for the thread before any member is destroyed.
ProposalDialog::~ProposalDialog() {
  cancel_flag_ = true;
  if (worker_.joinable()) worker_.join();
}

void ProposalDialog::AddAxisRow(const GridAxis& axis, bool ticked) {
  const int r = grid_->rowCount();
  grid_->insertRow(r);
  auto* name = new QTableWidgetItem(Caption(axis.name));
  name->setData(Qt::UserRole, Q(axis.name));
  // The caption and the present value are enabled but not editable; the real axis name rides in
  // UserRole for TickedAxes.
  name->setFlags(Qt::ItemIsEnabled);
  grid_->setItem(r, kName, name);
  auto* tick = new QTableWidgetItem;
  tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
  tick->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  grid_->setItem(r, kTick, tick);
  grid_->setItem(r, kLo, new QTableWidgetItem(Shown(axis.name, axis.lo)));
  grid_->setItem(r, kHi, new QTableWidgetItem(Shown(axis.name, axis.hi)));
  // The step is always a plain number; for bars it counts positions in the size list, as the
  // tooltip says.
  grid_->setItem(r, kStep, new QTableWidgetItem(Number(axis.step)));
  if (IsBarSize(axis.name) && BarPosition(axis.name) >= 0) {
    QStringList names;
    for (const QString& n : BarNames(BarPosition(axis.name))) {
      if (!n.isEmpty()) names << n;
    }
    const QString tip =
        QStringLiteral("鉄筋径: %1（刻みは一覧の順で）").arg(names.join(QStringLiteral("、")));
    for (int c : {kLo, kHi, kStep}) grid_->item(r, c)->setToolTip(tip);
  }
  const std::optional<double> present = FieldValue(setup_.present, axis.name);
  auto* now = new QTableWidgetItem(present ? Shown(axis.name, *present) : QString());
  now->setFlags(Qt::ItemIsEnabled);
  grid_->setItem(r, kPresent, now);
}

// Stops at the first ticked row that is invalid and names it in the message; lo equal to hi is
// allowed and fixes that axis at one value.
std::optional<std::vector<GridAxis>> ProposalDialog::TickedAxes(QString& message) const {
  std::vector<GridAxis> axes;
  for (int r = 0; r < grid_->rowCount(); ++r) {
    if (grid_->item(r, kTick)->checkState() != Qt::Checked) continue;
    const std::string name = grid_->item(r, kName)->data(Qt::UserRole).toString().toStdString();
    const std::optional<double> lo = Read(name, grid_->item(r, kLo)->text());
    const std::optional<double> hi = Read(name, grid_->item(r, kHi)->text());
    const std::optional<double> step = ReadNumber(grid_->item(r, kStep)->text());
    if (!lo || !hi || !step || !(*step > 0) || *hi < *lo) {
      message = QStringLiteral("%1: 下限 ≤ 上限、刻み > 0 の数値を入力してください。")
                    .arg(grid_->item(r, kName)->text());
      return std::nullopt;
    }
    axes.push_back({name, *lo, *hi, *step});
  }
  if (axes.empty()) {
    message = QStringLiteral("変更してよい寸法にチェックを付けてください。");
    return std::nullopt;
  }
  return axes;
}

void ProposalDialog::Start() {
  // A second click while the worker is alive is ignored, so worker_ is never reassigned while
  // joinable.
  if (Running()) return;
  QString message;
  std::optional<std::vector<GridAxis>> axes = TickedAxes(message);
  ProposalOptions options;
  // Weights are checked only once the axes are valid, and a bad weight clears axes so that one
  // path reports every failure.
  if (axes && setup_.steel) {
    const std::optional<double> c = ReadNumber(concrete_weight_->text());
    const std::optional<double> s = ReadNumber(steel_weight_->text());
    if (!c || !s || *c < 0 || *s < 0) {
      message = QStringLiteral("重みには 0 以上の数値を入力してください。");
      axes.reset();
    } else {
      options.weights = {*c, *s};
    }
  }
  if (!axes) {
    status_->setText(message);
    return;
  }
  // Kept so that ShowProposal can pair p.values[a] with the axis at the same index.
  searched_ = *axes;
  result_.reset();
  comparison_->setRowCount(0);
  cancel_flag_ = false;
  done_ = false;
  tried_ = 0;
  total_ = 0;
  best_so_far_.reset();
  error_.clear();
  options.cancel = &cancel_flag_;
  // Called on the worker thread; the counters are read with load() in Poll.
  options.progress = [this](int64_t tried, int64_t total) {
    tried_ = tried;
    total_ = total;
  };
  // The optional objective is guarded by a mutex instead, because Poll reads it from the GUI
  // thread.
  options.improved = [this](double objective) {
    std::lock_guard lock(best_mutex_);
    best_so_far_ = objective;
  };
  SetRunning(true);
  status_->setText(QStringLiteral("探索中…"));
  // options and the axes are copied into the thread; outcome_ and error_ are written only here and
  // read only in Finish after the join.
  worker_ = std::thread([this, options, axes = *axes] {
    try {
      outcome_ = ProposeSection(setup_.present, axes, options);
    } catch (const std::exception& e) {
      error_ = e.what();
    }
    // Set last, so when Poll sees it the thread body has ended and the join in Finish returns at
    // once.
    done_ = true;
  });
  poll_->start();
}

void ProposalDialog::Cancel() { cancel_flag_ = true; }

void ProposalDialog::SetRunning(bool running) {
  start_->setEnabled(!running);
  cancel_->setEnabled(running);
  grid_->setEnabled(!running);
  // Apply is switched off on both start and finish; only ShowProposal turns it back on.
  apply_->setEnabled(false);
}

void ProposalDialog::Poll() {
  if (done_) {
    Finish();
    return;
  }
  QString best = QStringLiteral("なし");
  {
    std::lock_guard lock(best_mutex_);
    // Shows "なし" until the search reports its first improvement.
    if (best_so_far_) best = QString::number(*best_so_far_, 'f', 4);
  }
  status_->setText(QStringLiteral("探索中… 試した候補 %1 / %2　最良の目的関数 %3")
                       .arg(tried_.load())
                       .arg(total_.load())
                       .arg(best));
}

void ProposalDialog::Finish() {
  // The timer is stopped before the join so that Poll cannot call Finish a second time.
  poll_->stop();
  worker_.join();
  SetRunning(false);
  if (!error_.empty()) {
    status_->setText(Q(error_));
    return;
  }
  result_ = outcome_;
  if (result_->found) {
    ShowProposal();
  } else {
    ShowNothingPasses();
  }
}

void ProposalDialog::ShowNothingPasses() {
  const Proposal& p = *result_;
  QString text = QStringLiteral("試した候補 %1 / %2 の中に、すべての照査を満たす断面はありません。")
                     .arg(p.tried)
                     .arg(p.total);
  if (p.cancelled) text += QStringLiteral("（中止しました）");
  // Lists the checks that failed in every candidate tried, as reported by the search.
  if (!p.failing_everywhere.empty()) {
    QStringList names;
    for (const std::string& n : p.failing_everywhere) names << Q(n);
    text += QStringLiteral("\nどの候補でもＮＧの照査: %1").arg(names.join(QStringLiteral("、")));
  }
  text += QStringLiteral("\n寸法の範囲（下限・上限）を広げるか、変更する寸法を増やしてください。");
  status_->setText(text);
}

void ProposalDialog::ShowProposal() {
  const Proposal& p = *result_;
  status_->setText(QStringLiteral("試した候補 %1 / %2　提案の目的関数 %3（現在 %4）%5")
                       .arg(p.tried)
                       .arg(p.total)
                       .arg(p.proposed.objective, 0, 'f', 4)
                       .arg(p.present.objective, 0, 'f', 4)
                       .arg(p.cancelled ? QStringLiteral("（中止: それまでの最良）") : QString()));
  auto add = [this](const QString& name, const QString& before, const QString& after) {
    const int r = comparison_->rowCount();
    comparison_->insertRow(r);
    comparison_->setItem(r, 0, new QTableWidgetItem(name));
    comparison_->setItem(r, 1, new QTableWidgetItem(before));
    comparison_->setItem(r, 2, new QTableWidgetItem(after));
  };
  // Only the axes whose value changed are listed; a present value that FieldValue lacks counts as
  // 0, and the comparison is exact.
  for (size_t a = 0; a < searched_.size(); ++a) {
    const double before = FieldValue(setup_.present, searched_[a].name).value_or(0);
    const double after = p.values[a];
    if (before == after) continue;
    const std::string& name = searched_[a].name;
    add(Caption(name), Shown(name, before),
        QStringLiteral("%1 → %2").arg(Shown(name, before), Shown(name, after)));
  }
  add(QStringLiteral("コンクリート (m³/m)"), QString::number(p.present.concrete, 'f', 3),
      QString::number(p.proposed.concrete, 'f', 3));
  if (setup_.steel) {
    add(QStringLiteral("鉄筋 (t/m)"), QString::number(p.present.steel, 'f', 4),
        QString::number(p.proposed.steel, 'f', 4));
  }
  if (setup_.checks) {
    const WallChecks before = setup_.checks(setup_.present, setup_.design_aa);
    const WallChecks after = setup_.checks(p.project, setup_.design_aa);
    // Rows are paired by section, case and kind (the n-th of each): an item's symbol may change
    // with its sign, and a section the proposal adds or drops stands alone.
    using Key = std::tuple<std::string, int, int, int>;
    std::map<Key, const CheckRow*> old_rows;
    std::map<std::tuple<std::string, int, int>, int> seen;
    auto key = [&seen](const CheckRow& r) {
      const std::tuple<std::string, int, int> group{r.section, static_cast<int>(r.load_case),
                                                    static_cast<int>(r.kind)};
      const int n = seen[group]++;
      return Key{r.section, static_cast<int>(r.load_case), static_cast<int>(r.kind), n};
    };
    // The pointers refer into before.rows, which lives until the end of this block.
    for (const CheckRow& r : before.rows) old_rows[key(r)] = &r;
    seen.clear();
    for (const CheckRow& r : after.rows) {
      const auto it = old_rows.find(key(r));
      // An "after" row with no partner shows a blank "before" column; "before" rows that have no
      // partner are not listed.
      add(RowName(r), it == old_rows.end() ? QString() : RowText(*it->second), RowText(r));
    }
    if (!before.error.empty()) add(QStringLiteral("現在の断面"), Q(before.error), QString());
  }
  apply_->setEnabled(true);
}

}  // namespace ktv
