/*
 * Turns the ktv-pn3-report command line into one of three runs. One project writes the outputs
 * named for it. Many projects (files and folders) write reports into a folder and/or a summary
 * table, built on worker threads and told in project order. The design assistant searches a grid
 * for the lightest passing section and writes it as a copy of the project, then optionally builds
 * both as many projects. Every output name is checked against the projects and the other outputs
 * before any build. Every project is read through a copy in a temporary folder, and each file is
 * put in place whole. Faults become a kExit status and one line on err, after the tool's name.
 */
#include "report_tool.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "app/format.h"
#include "app/json_number.h"
#include "app/messages.h"
#include "app/safe_text.h"
#include "app/standard_sizes.h"
#include "app/units.h"
#include "families/proposal/section_proposal.h"
#include "project/older_format_record.h"
#include "project/project_database.h"
#include "report/report_build.h"
#include "report/report_render.h"
#include "report/report_writer.h"
#include "summary_table.h"

namespace ktv {
namespace {

// Prefix of every line the tool writes to err.
constexpr const char* kName = "ktv-pn3-report";

// Filled by Parse. In the form for many projects, --json and --text are switches rather than file
// names.
struct Options {
  std::vector<std::string> projects;  // files, and folders in the form for many projects
  std::string pdf;
  std::string json;
  std::string text;
  std::optional<std::string> author;
  QDateTime date;  // invalid: the time of writing
  // What the cover prints besides the project's name and date (never the settings store, so that
  // the same project and options give the same report under every account).
  CoverOptions cover;
  bool help = false;
  // The form for many projects: -d and/or --summary.
  bool many = false;
  std::string dir;
  std::string summary;
  bool also_json = false;
  bool also_text = false;
  // The design assistant: the proposed project's file and the values it may change.
  std::string propose;
  std::vector<GridAxis> vary;
  int jobs = 0;  // projects built at once; 0: one per core
};

// NAME=LO:HI:STEP of --vary.
std::optional<GridAxis> ParseAxis(const std::string& text) {
  // The name is everything before the first '=' and must not be empty. For "T1=3000:4000:500" the
  // name is T1, lo 3000, hi 4000 and step 500.
  const size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0) return std::nullopt;
  GridAxis axis;
  axis.name = text.substr(0, eq);
  std::istringstream in(text.substr(eq + 1));
  // Both separators start as 0, so a short read can never pass as ':'.
  char c1 = 0, c2 = 0;
  // "T2=300:500" fails here: the second ':' and the step are missing.
  if (!(in >> axis.lo >> c1 >> axis.hi >> c2 >> axis.step) || c1 != ':' || c2 != ':') {
    return std::nullopt;
  }
  in >> std::ws;
  if (!in.eof() || axis.Count() <= 0) return std::nullopt;
  return axis;
}

// One line: messages never carry their own line breaks, control bytes or invalid UTF-8 (from a
// damaged file) into the output.
std::string OneLine(const std::string& text) { return OneLineText(text); }

// ISO 8601 with seconds; a time without an offset is UTC, so that the same option gives the
// same file on every machine.
QDateTime ParseDate(const std::string& text) {
  const QString s = QString::fromStdString(text);
  // Only the full date-time with seconds, optionally followed by Z or ±HH:MM, gets through to Qt's
  // parser. Any other form returns an invalid QDateTime, which Parse reports.
  const QRegularExpression form(
      QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d)?$)"));
  if (!form.match(s).hasMatch()) return {};
  QDateTime date = QDateTime::fromString(s, Qt::ISODate);
  // Without an offset Qt reads the time as local time. Switching the spec to UTC keeps the same
  // clock fields but fixes the instant on every machine.
  if (date.isValid() && date.timeSpec() == Qt::LocalTime) date.setTimeSpec(Qt::UTC);
  return date;
}

// -d or --summary, not as the value of another option, asks for the form for many projects, in
// which --json and --text are switches.
bool ManyProjectsForm(const std::vector<std::string>& args) {
  // The value after each option that takes one is skipped, so "-o -d" names a file called "-d" and
  // does not switch the form. The argument after "--" is skipped too.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-d" || a == "--dir" || a == "--summary") return true;
    if (a == "-o" || a == "--output" || a == "--author" || a == "--date" || a == "--office" ||
        a == "--cover-name" || a == "--cover-office" || a == "--cover-date" || a == "-j" ||
        a == "--jobs" || a == "--" || a == "--propose" || a == "--vary") {
      ++i;
    }
  }
  return false;
}

// Decides the form first, then reads the arguments left to right. The first fault sets error and
// returns nullopt.
std::optional<Options> Parse(const std::vector<std::string>& args, std::string& error) {
  Options o;
  o.many = ManyProjectsForm(args);
  // In the one-project form a second project is an error; in the form for many any number are
  // collected.
  auto add_project = [&](const std::string& name) {
    if (o.many || o.projects.empty()) {
      o.projects.push_back(name);
      return true;
    }
    error = "more than one project file given (several projects need -d DIR or --summary FILE)";
    return false;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // "--" takes the next argument as a project, so that a file name may begin with "-".
    if (a == "--") {
      if (i + 1 >= args.size()) {
        error = "-- needs a project file";
        return std::nullopt;
      }
      if (!add_project(args[++i])) return std::nullopt;
      continue;
    }
    // Takes the next argument as the option's value. At the end of the list, it sets "OPTION needs
    // WHAT" and fails.
    auto value = [&](std::string& target, const char* what = "a file name") {
      if (i + 1 >= args.size()) {
        error = a + " needs " + what;
        return false;
      }
      target = args[++i];
      return true;
    };
    if (a == "-h" || a == "--help") {
      o.help = true;
    } else if (a == "-o" || a == "--output") {
      // In the form for many, each report's name comes from -d, so -o is refused.
      if (o.many) {
        error = a + " names the report of one project; with -d each report is DIR/NAME.pdf";
        return std::nullopt;
      }
      if (!value(o.pdf)) return std::nullopt;
    } else if (a == "--json") {
      if (o.many) {
        o.also_json = true;
      } else if (!value(o.json)) {
        return std::nullopt;
      }
    } else if (a == "--text") {
      if (o.many) {
        o.also_text = true;
      } else if (!value(o.text)) {
        return std::nullopt;
      }
    } else if (a == "-d" || a == "--dir") {
      if (!value(o.dir, "a folder")) return std::nullopt;
    } else if (a == "--summary") {
      if (!value(o.summary)) return std::nullopt;
    } else if (a == "-j" || a == "--jobs") {
      std::string count;
      if (!value(count, "a number of projects")) return std::nullopt;
      int n = 0;
      // The whole text must be a number from 1 to 1024: "4x", "0" and "2000" are refused.
      const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
      if (ec != std::errc() || end != count.data() + count.size() || n < 1 || n > 1024) {
        error = a + " " + count + ": give a whole number from 1 to 1024";
        return std::nullopt;
      }
      o.jobs = n;
    } else if (a == "--author") {
      std::string author;
      if (!value(author, "a name")) return std::nullopt;
      o.author = author;
    } else if (a == "--office") {
      if (!value(o.cover.office_name, "a name")) return std::nullopt;
    } else if (a == "--cover-name" || a == "--cover-office" || a == "--cover-date") {
      std::string answer;
      if (!value(answer, "yes or no")) return std::nullopt;
      if (answer != "yes" && answer != "no") {
        error = a + " " + answer + ": give yes or no";
        return std::nullopt;
      }
      // Selects which cover flag the yes or no sets.
      bool& print = a == "--cover-name"     ? o.cover.print_project_name
                    : a == "--cover-office" ? o.cover.print_office_name
                                            : o.cover.print_date;
      print = answer == "yes";
    } else if (a == "--propose") {
      if (!value(o.propose)) return std::nullopt;
    } else if (a == "--vary") {
      std::string text;
      if (!value(text, "NAME=LO:HI:STEP")) return std::nullopt;
      const std::optional<GridAxis> axis = ParseAxis(text);
      if (!axis) {
        error = "--vary " + text + ": give NAME=LO:HI:STEP with LO <= HI and STEP > 0";
        return std::nullopt;
      }
      o.vary.push_back(*axis);
    } else if (a == "--date") {
      std::string date;
      if (!value(date, "a date")) return std::nullopt;
      o.date = ParseDate(date);
      if (!o.date.isValid()) {
        error = "--date " + date + ": not a date YYYY-MM-DDTHH:MM:SS[+HH:MM]";
        return std::nullopt;
      }
    } else if (!a.empty() && a[0] == '-') {
      error = "unknown option " + a;
      return std::nullopt;
    } else if (!add_project(a)) {
      return std::nullopt;
    }
  }
  // Help returns before the checks below, so "-h" alone is enough.
  if (o.help) return o;
  if (o.projects.empty()) {
    error = "no project file given";
    return std::nullopt;
  }
  if (!o.vary.empty() && o.propose.empty()) {
    error = "--vary needs --propose OUT.mdb";
    return std::nullopt;
  }
  if (o.many) {
    // The form for many reached through --propose builds exactly the project and its proposal, so
    // only one project is allowed.
    if (!o.propose.empty() && o.projects.size() != 1) {
      error = "--propose takes one project";
      return std::nullopt;
    }
    if ((o.also_json || o.also_text) && o.dir.empty()) {
      error = "--json and --text write beside the reports: give -d DIR";
      return std::nullopt;
    }
    // WriteSummary relies on this check when it dereferences the format.
    if (!o.summary.empty() && !SummaryFormatOf(o.summary)) {
      error = "--summary " + o.summary + ": the name must end in .xlsx, .csv or .pdf";
      return std::nullopt;
    }
    return o;
  }
  // A proposal in the one-project form needs no -o, --json or --text: its output is the proposed
  // file.
  if (!o.propose.empty()) return o;
  if (o.pdf.empty() && o.json.empty() && o.text.empty()) {
    error = "nothing to write: give -o, --json or --text";
    return std::nullopt;
  }
  return o;
}

// equivalent is true when both paths exist and name the same file, links included. When either
// path is missing it fails, and the lexical comparison of the absolute, normalized paths catches
// names such as "a/../p.mdb" and "p.mdb".
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  return std::filesystem::absolute(a, ec).lexically_normal() ==
         std::filesystem::absolute(b, ec).lexically_normal();
}

// A regular file is replaced whole through QSaveFile, so that a failed write leaves any earlier
// file as it was; a symbolic link keeps pointing at the new file. Anything that is not a regular
// file (a pipe, a device) is written directly.
void WriteOutput(const std::string& path, const QByteArray& content) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  const QString name = QString::fromStdString(path);
  // A path that does not exist has a status that fails exists, so it goes through QSaveFile below.
  if (fs::exists(st) && !fs::is_regular_file(st)) {
    QFile f(name);
    // A pipe or device cannot be replaced by renaming a temporary file into its place, so it is
    // opened and written directly.
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size() || !f.flush()) {
      throw std::runtime_error(path + ": cannot write the file (" + f.errorString().toStdString() +
                               ")");
    }
    return;
  }
  QSaveFile f(name);
  // commit puts the new content in place only after every byte was written; on any failure the
  // earlier file stays.
  if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size() || !f.commit()) {
    throw std::runtime_error(path + ": cannot write the file (" + f.errorString().toStdString() +
                             ")");
  }
}

// "-" is the standard output.
void WriteTextFile(const std::string& path, const std::string& content, std::ostream& out) {
  if (path == "-") {
    out << content;
    out.flush();
    // A failed stream write, such as a closed pipe, becomes an output error.
    if (!out) throw std::runtime_error("cannot write to the standard output");
    return;
  }
  WriteOutput(path, QByteArray::fromStdString(content));
}

}  // namespace

// Printed to out by -h or --help, which then exits with status 0.
std::string ReportToolUsage() {
  return R"(usage: ktv-pn3-report PROJECT.mdb [-o REPORT.pdf] [--json VALUES.json] [--text REPORT.txt]
       ktv-pn3-report PROJECT.mdb|FOLDER... [-d DIR [--json] [--text]] [--summary FILE]
       ktv-pn3-report PROJECT.mdb --propose OUT.mdb [--vary NAME=LO:HI:STEP ...]
                      [-d DIR [--json] [--text]] [--summary FILE]
       ktv-pn3-report -- -PROJECT.mdb OPTIONS   (a name that begins with "-" follows "--")

Builds the calculation report of the project's stored wall family (cover, header and chapters,
as the preview does) in the project's unit system, without a window. The project file is read
from a private copy and never changed.

  -o, --output FILE  the report as PDF (A4, PDF/A-1b, bookmarks at the chapters and sections)
  --office NAME      the office name (事務所名) of the cover (default: none)
  --cover-name yes|no    print the project name (工事名) on the cover (default: yes)
  --cover-office yes|no  print the office-name line on the cover (default: yes)
  --cover-date yes|no    print the date line on the cover (default: yes)
  --author NAME      the author of the PDF (default: the office name when the cover prints it)
  --date DATE        the creation date of the PDF, YYYY-MM-DDTHH:MM:SS (UTC unless an offset
                     +HH:MM follows; default: now); the same project and date give the same bytes
  --json FILE        every input and computed value of the calculation
  --text FILE        the text of the pages ("=== page N ===" before each page)
                     (FILE "-" of --json and --text is the standard output)
  -h, --help         this text
  -- PROJECT         the next argument is a project file (or folder), also when it begins
                     with "-": ktv-pn3-report -- -p.mdb -o r.pdf

Many projects in one call (files, and folders for the *.mdb files in them, sorted by name):
  -d, --dir DIR      each report as DIR/NAME.pdf (NAME: the project file's name); --json and
                     --text then write DIR/NAME.json and DIR/NAME.txt as well
  --summary FILE     the summary table (総括表) of all projects: .xlsx, .csv (UTF-8) or .pdf
  -j, --jobs N       build N projects at once (default: one per core; -j 1 one after another);
                     the files and the lines told are the same for every N
Design assistant (断面の提案):
  --propose OUT.mdb  the lightest section on the grid that passes every check of the report,
                     written as a copy of the project (the project itself never changes);
                     prints the changed values and the objective (concrete m3/m; for the
                     cantilever wall concrete + 10 x steel t/m)
  --vary NAME=LO:HI:STEP  a value that may change: T1..T3, L1..L3, D0..D4, B (mm), Size00..
                     Size07 (stored bar size index), ctc00..ctc07 (mm); default: the family's
                     dimensions within +-50 %, 50 mm steps (10 mm for D)
  With -d and --summary the present and the proposed project are then built as two projects
  of the form for many: both reports, and a summary with a row for each section.
  Status 7 when no section on the grid passes (nothing is written); the message names the
  checks that fail at every section.

A failed project is listed with its cause and the others go on; on a terminal each project's
outcome is shown. Status 6 when any project failed.

Exit status: 0 success; 1 bad arguments; 2 missing file or not a project; 3 the report of the
stored family is not built yet; 4 the report could not be built (undefined calculation,
database or writer error); 5 an output file could not be written; 6 one or more of many
projects failed; 7 no proposed section passes.

JSON keys (lengths m, angles as named, forces per metre run; stresses in the project's units,
N/mm2 or kg/cm2; other values in the project's units):
  family "gravity"; units "SI" or "CGS"
  inputs: gamma_c sigma_ck sigma_cac sigma_cat gamma phi_deg c tan_phi_b q qa Fsa
          H T00 T01 T02 beta_deg
  earth_pressure: phi_rad beta_rad alpha_rad alpha_deg delta_rad theta_rad Ka Ka_error
          PHA PVA PHq PVq PH PV
  self_weight: parts [{part A gamma_c V x M}], sum_A sum_V_w sum_M_w (sums of the printed
          three-decimal values)
  stability: B sum_V sum_H xP yP xP_PV yP_PH Mr M d e B6 Fs q1 q2
  body_stress: sigma_c1 sigma_c2
  verdicts: overturning sliding bearing body_stress ("OK" or "NG"),
          within_middle_third tension (true or false)
  family "leaning": inputs, geometry, earth_pressure, self_weight, stability, section_aa,
          section_bb (q_toe q_heel qB S M sigma sigma_shown tau tau_shown) and verdicts
          (listed in the README)
)";
}

namespace {

// An empty name means that output is not written.
struct ProjectOutputs {
  std::string pdf;
  std::string json;
  std::string text;
};

// The summary row always names the file, even when the project fails before it is read.
struct ProjectRun {
  int status = kExitOk;
  std::string cause;  // one line; names the user's file where the fault lies in it
  SummaryProject summary;
};

// Builds one project's report from a private copy and writes the outputs asked for. The
// calculation's messages of a report that was written go to err after message_prefix.
ProjectRun RunProject(const std::string& project, const ProjectOutputs& outputs, const Options& o,
                      std::ostream& out, std::ostream& err, const std::string& message_prefix,
                      const FamilyEntryTable& entries, TemporaryFiles* temporaries) {
  ProjectRun run;
  run.summary.file = project;
  // Messages name the user's file, never the private copy read in its place.
  std::vector<std::pair<std::string, std::string>> shown_as;
  // Replaces every occurrence of the private copy's path with the user's path. The search resumes
  // after the inserted text, so a replacement that itself contains the path is not scanned again.
  // The cause is made one line and copied to the summary row, and the row's checks are cleared so
  // a failed project shows no verdicts.
  auto fail = [&](int status, std::string message) {
    for (const auto& [path, shown] : shown_as) {
      for (size_t at = message.find(path); at != std::string::npos;
           at = message.find(path, at + shown.size())) {
        message.replace(at, path.size(), shown);
      }
    }
    run.status = status;
    run.cause = OneLine(message);
    run.summary.error = run.cause;
    run.summary.checks.clear();
    return run;
  };

  // The build reads a private copy: the project file stays untouched whatever happens.
  std::unique_lock<std::mutex> making;
  // The lock from HoldRemoval covers the span from creating the temporary folder to registering it
  // with temporaries.
  if (temporaries) making = temporaries->HoldRemoval();
  QTemporaryDir work;
  if (!work.isValid()) return fail(kExitOutput, "cannot create a temporary folder");
  if (temporaries) temporaries->Add(work.path().toStdString());
  if (making) making.unlock();
  const std::string working = (work.path() + "/Data.mdb").toStdString();
  shown_as = {{working, project}};
  WallFamily family = WallFamily::Gravity;
  ReportContext context;
  try {
    // Read-only check and copy: the user's file, its journal and its WAL stay as they are.
    CheckProjectFile(project);
    CopyProjectFile(project, working);
    context.project = ReadProjectData(ProjectDatabase::Open(working));
    run.summary.units = context.project->IsSI() ? "SI" : "CGS";
    family = StoredWallFamily(*context.project);
    if (context.project->rebar)
      context.design_section_aa = context.project->rebar->design_section_aa;
  } catch (const UnknownFamilyError& e) {
    return fail(kExitNotBuilt, e.what());
  } catch (const std::exception& e) {
    return fail(kExitProject, e.what());
  }
  const int code = CodeOf(family);
  run.summary.form = NamesOf(family).list_name;
  // Entries are indexed by the family's code; an empty entry means that family has no report
  // builder.
  if (!entries[code]) {
    return fail(kExitNotBuilt, project + ": the report of the wall family " + std::to_string(code) +
                                   " (" + std::string(NamesOf(family).list_name) +
                                   ") is not built yet");
  }

  // The sink, checks and facts collect what the build says and finds; they fill err and the
  // summary row below.
  RecordingMessageSink sink;
  WallChecks checks;
  WallFacts facts;
  context.working_database_path = working;
  context.cover = o.cover;
  context.sink = &sink;
  context.checks = &checks;
  context.facts = &facts;
  ReportWriter writer;
  const ReportBuildResult result = BuildReport(writer, family, context, entries);
  run.summary.project_name = result.project_name;
  std::string messages;
  // When the build is incomplete, the calculation's messages lead the error. When it is complete,
  // each message becomes its own line on err.
  for (const auto& m : sink.shown) messages += m.text + "; ";
  if (!result.complete) return fail(kExitBuild, messages + result.error);
  // Checked before any file is written, so a failed --json request leaves no half set of outputs.
  if (!outputs.json.empty() && result.results_json.empty()) {
    return fail(kExitUsage, "--json: the report of the wall family " + std::to_string(code) + " (" +
                                std::string(NamesOf(family).list_name) +
                                ") gives no results as JSON");
  }
  for (const auto& m : sink.shown) err << message_prefix << OneLine(m.text) << "\n";
  run.summary.checks = std::move(checks.rows);
  // The form reported by the calculation, when it gives one, replaces the family's list name in
  // the table.
  if (!facts.form.empty()) run.summary.form = facts.form;
  run.summary.h = facts.h;
  run.summary.b = facts.b;

  DocumentProperties properties = writer.Properties();
  // --author and --date override the properties the build set. An invalid date leaves the writer's
  // own date, which WritePdf fills with the time of writing.
  if (o.author) properties.author = *o.author;
  if (o.date.isValid()) properties.created = o.date;
  writer.SetProperties(std::move(properties));
  try {
    if (!outputs.pdf.empty()) {
      // Drawn into the private folder first: the PDF writer takes a file name.
      QFile pdf(work.path() + "/report.pdf");
      WritePdf(writer, pdf.fileName());
      if (!pdf.open(QIODevice::ReadOnly))
        throw std::runtime_error(outputs.pdf + ": cannot write the file");
      // The removal lock is taken again before the outputs are written and held through the text
      // and JSON writes. It is released when the function returns.
      if (temporaries) making = temporaries->HoldRemoval();
      WriteOutput(outputs.pdf, pdf.readAll());
    }
    if (temporaries && !making) making = temporaries->HoldRemoval();
    if (!outputs.text.empty()) WriteTextFile(outputs.text, DocumentText(writer), out);
    if (!outputs.json.empty()) WriteTextFile(outputs.json, result.results_json, out);
  } catch (const std::exception& e) {
    return fail(kExitOutput, e.what());
  }
  return run;
}

// Checked before any build, so that a report is not built for nothing: the folder of an output
// exists and the output is not a folder. Empty when fine, else the cause.
std::string OutputPlaceFault(const std::string& output) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // For "out/r.pdf" with no folder "out", the cause names the absolute path of the missing folder.
  const fs::path parent = fs::absolute(output, ec).parent_path();
  if (!fs::is_directory(parent, ec)) {
    return output + ": the folder " + parent.string() + " does not exist";
  }
  if (fs::is_directory(output, ec)) return output + ": is a folder, not a file";
  return "";
}

// QSaveFile's temporary files of an output are removed on a signal.
void WatchOutput(const std::string& output, TemporaryFiles* temporaries) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(output, ec);
  // Only a missing or regular file goes through QSaveFile, so only those are registered. An
  // existing file is registered by its canonical path, so a link is registered as the file it
  // points to.
  if (temporaries && (!fs::exists(st) || fs::is_regular_file(st))) {
    temporaries->AddSaveFileOf(fs::exists(st) ? fs::canonical(output, ec).string() : output);
  }
}

// For each named output other than "-": it must not be the project, must not repeat an earlier
// output, and its folder must exist. It is then registered before the single build runs.
int RunOneProject(const Options& o, std::ostream& out, std::ostream& err,
                  const FamilyEntryTable& entries, TemporaryFiles* temporaries) {
  auto fail = [&](int status, const std::string& message) {
    err << kName << ": " << OneLine(message) << "\n";
    return status;
  };
  const std::string& project = o.projects.front();
  const std::string* outputs[] = {&o.pdf, &o.json, &o.text};
  for (const std::string* output : outputs) {
    if (output->empty() || *output == "-") continue;
    if (SameFile(*output, project)) {
      return fail(kExitUsage, *output + ": an output file must not be the project file");
    }
    // The later output would replace the earlier one in the same file.
    for (const std::string* other : outputs) {
      // Stops at the output itself, so each pair is compared once, the later output against the
      // earlier.
      if (other == output) break;
      if (!other->empty() && *other != "-" && SameFile(*output, *other)) {
        return fail(kExitUsage, *output + ": names the file of another output (" + *other + ")");
      }
    }
    if (const std::string fault = OutputPlaceFault(*output); !fault.empty()) {
      return fail(kExitOutput, fault);
    }
    WatchOutput(*output, temporaries);
  }
  const ProjectRun run = RunProject(project, {o.pdf, o.json, o.text}, o, out, err,
                                    std::string(kName) + ": message: ", entries, temporaries);
  if (run.status != kExitOk) return fail(run.status, run.cause);
  return kExitOk;
}

std::string Lower(std::string text) {
  // The cast to unsigned char keeps tolower's argument in range for bytes above 127. Only ASCII
  // letters change.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The project files given: files as they stand, folders as the *.mdb files in them (not their
// subfolders), sorted by name; a file given twice is built once.
std::vector<std::string> ExpandProjects(const std::vector<std::string>& given, std::string& error) {
  namespace fs = std::filesystem;
  std::vector<std::string> projects;
  std::set<std::string> seen;
  // A path given twice, directly or through a folder, is keyed by its weakly canonical form and
  // kept at its first place. When that form cannot be made, the path as given is the key.
  auto add = [&](const std::string& path) {
    std::error_code ec;
    const fs::path key = fs::weakly_canonical(path, ec);
    if (seen.insert(ec ? path : key.string()).second) projects.push_back(path);
  };
  for (const std::string& g : given) {
    std::error_code ec;
    if (!fs::is_directory(g, ec)) {
      add(g);
      continue;
    }
    std::vector<fs::path> found;
    // The loop stops at the first error, and the error is reported after it.
    for (fs::directory_iterator it(g, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code ignore;
      // ".MDB" counts as well, and a folder named like a project is skipped.
      if (Lower(it->path().extension().string()) == ".mdb" && !it->is_directory(ignore)) {
        found.push_back(it->path());
      }
    }
    if (ec) {
      error = g + ": the folder cannot be read (" + ec.message() + ")";
      return {};
    }
    // Sorted by file name within one folder; the folders and files themselves keep the order
    // given.
    std::sort(found.begin(), found.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    for (const fs::path& p : found) add(p.string());
  }
  return projects;
}

// The cause of a failed project as one line that starts with the project's file.
std::string NamedCause(const std::string& project, const std::string& cause) {
  // rfind at position 0 is a prefix test: with project "a.mdb", the cause "a.mdb: x" stays and "x"
  // becomes "a.mdb: x".
  return cause.rfind(project + ": ", 0) == 0 ? cause : project + ": " + cause;
}

void WriteSummary(const std::vector<SummaryProject>& rows, const Options& o,
                  TemporaryFiles* temporaries) {
  const SummaryFormat format = *SummaryFormatOf(o.summary);
  std::unique_lock<std::mutex> making;
  // For CSV the lock is held until the write returns. For the other formats it covers only the
  // creation and registration of the private folder, and is taken again for the final write.
  if (temporaries) making = temporaries->HoldRemoval();
  if (format == SummaryFormat::Csv) {
    WriteOutput(o.summary, QByteArray::fromStdString(SummaryCsv(rows)));
    return;
  }
  // Written into a private folder first (the writers take a file name), then put in place whole.
  QTemporaryDir work;
  if (!work.isValid()) throw std::runtime_error("cannot create a temporary folder");
  if (temporaries) temporaries->Add(work.path().toStdString());
  if (making) making.unlock();
  const QString path = work.path() + (format == SummaryFormat::Xlsx ? "/s.xlsx" : "/s.pdf");
  if (format == SummaryFormat::Xlsx) {
    WriteSummaryXlsx(rows, path.toStdString());
  } else {
    // Without --date, the summary PDF is dated at the time of writing.
    WriteSummaryPdf(rows, path.toStdString(), o.author,
                    o.date.isValid() ? o.date : QDateTime::currentDateTime());
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(o.summary + ": cannot write the file");
  if (temporaries) making = temporaries->HoldRemoval();
  WriteOutput(o.summary, file.readAll());
}

int RunManyProjects(const Options& o, std::ostream& out, std::ostream& err,
                    const FamilyEntryTable& entries, TemporaryFiles* temporaries, bool progress) {
  namespace fs = std::filesystem;
  auto fail = [&](int status, const std::string& message) {
    err << kName << ": " << OneLine(message) << "\n";
    return status;
  };
  std::string error;
  // An unreadable folder gives status 2; folders without any project give a usage error.
  const std::vector<std::string> projects = ExpandProjects(o.projects, error);
  if (!error.empty()) return fail(kExitProject, error);
  if (projects.empty()) return fail(kExitUsage, "no project files (*.mdb) in the folders given");

  // Every output is checked before the first build: none may replace a project file or another
  // output.
  std::set<std::string> project_files;
  for (const std::string& p : projects) {
    std::error_code ec;
    project_files.insert(fs::weakly_canonical(p, ec).string());
  }
  std::map<std::string, std::string> written;  // output → the project or option that writes it
  // Returns the cause when the output is one of the projects, or when it was already claimed; the
  // map keeps the first claimer for the message. Two projects a/x.mdb and b/x.mdb with -d out both
  // claim out/x.pdf, giving "written for both a/x.mdb and b/x.mdb".
  auto claim = [&](const std::string& output, const std::string& by) -> std::string {
    std::error_code ec;
    const std::string key = fs::weakly_canonical(output, ec).string();
    if (project_files.count(key)) return output + ": an output file must not be a project file";
    auto [at, fresh] = written.emplace(key, by);
    if (!fresh) return output + ": written for both " + at->second + " and " + by;
    return "";
  };
  std::vector<ProjectOutputs> outputs(projects.size());
  if (!o.dir.empty()) {
    for (size_t i = 0; i < projects.size(); ++i) {
      // Each output is DIR/STEM plus its extension; the project's own folder plays no part.
      const std::string stem = (fs::path(o.dir) / fs::path(projects[i]).stem()).string();
      outputs[i].pdf = stem + ".pdf";
      if (o.also_json) outputs[i].json = stem + ".json";
      if (o.also_text) outputs[i].text = stem + ".txt";
      for (const std::string* output : {&outputs[i].pdf, &outputs[i].json, &outputs[i].text}) {
        if (output->empty()) continue;
        if (const std::string fault = claim(*output, projects[i]); !fault.empty()) {
          return fail(kExitUsage, fault);
        }
      }
    }
  }
  if (!o.summary.empty()) {
    if (const std::string fault = claim(o.summary, "--summary"); !fault.empty()) {
      return fail(kExitUsage, fault);
    }
  }
  if (!o.dir.empty()) {
    std::error_code ec;
    // A failure to create the folder is not read directly; whether the folder now exists decides.
    if (!fs::exists(o.dir, ec)) fs::create_directories(o.dir, ec);
    if (!fs::is_directory(o.dir, ec)) {
      return fail(kExitOutput, o.dir + ": the output folder cannot be made");
    }
    for (const ProjectOutputs& po : outputs) {
      for (const std::string* output : {&po.pdf, &po.json, &po.text}) {
        if (output->empty()) continue;
        if (fs::is_directory(*output, ec)) {
          return fail(kExitOutput, *output + ": is a folder, not a file");
        }
        WatchOutput(*output, temporaries);
      }
    }
  }
  if (!o.summary.empty()) {
    if (const std::string fault = OutputPlaceFault(o.summary); !fault.empty()) {
      return fail(kExitOutput, fault);
    }
    WatchOutput(o.summary, temporaries);
  }

  // Projects are built on several threads, each into its own outputs; what each says is kept
  // and told here in project order, so that the lines are those of one project after another.
  struct Built {
    ProjectRun run;
    std::string out, err;
  };
  std::vector<std::optional<Built>> built(projects.size());
  std::mutex built_mutex;
  std::condition_variable built_ready;
  // Shared by every thread and incremented once per call, so each index below the count is taken
  // by exactly one thread. Values past the end only end the loop.
  std::atomic<size_t> next{0};
  // Builds the next project not yet taken; false when every project is taken.
  auto build_next = [&] {
    const size_t i = next++;
    if (i >= projects.size()) return false;
    std::ostringstream project_out, project_err;
    ProjectRun run;
    try {
      // RunProject reports its own faults through the run. An exception escaping it still becomes
      // a failed row with the build status instead of ending the whole run.
      run =
          RunProject(projects[i], outputs[i], o, project_out, project_err,
                     std::string(kName) + ": " + projects[i] + ": message: ", entries, temporaries);
    } catch (const std::exception& e) {
      run.summary.file = projects[i];
      run.status = kExitBuild;
      run.cause = run.summary.error = OneLine(e.what());
    }
    const std::lock_guard lock(built_mutex);
    // Stored under the mutex, and every waiter is woken, so the telling loop sees the slot as soon
    // as it is filled.
    built[i] = Built{std::move(run), project_out.str(), project_err.str()};
    built_ready.notify_all();
    return true;
  };
  // hardware_concurrency may return 0; at least one job is kept.
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  // Never more jobs than projects: with 3 projects and 8 cores there are 3 jobs, the first project
  // built here and then two worker threads.
  const size_t jobs = std::min(projects.size(), o.jobs > 0 ? static_cast<size_t>(o.jobs) : cores);
  std::vector<std::thread> workers;
  // Joins every worker on any exit from the function. It is declared after the shared state, so
  // the threads are joined before the slots, mutex and counter they use are destroyed.
  struct Join {
    std::vector<std::thread>& threads;
    ~Join() {
      for (std::thread& t : threads) t.join();
    }
  } join{workers};
  // With one job no thread is started; the telling loop below builds every project itself.
  if (jobs > 1) {
    // The first project is built alone, so that a good one registers what every report shares
    // (the report font and the formula glyphs) before the other threads start.
    build_next();
    for (size_t w = 1; w < jobs; ++w) {
      workers.emplace_back([&] {
        while (build_next()) {
        }
      });
    }
  }

  std::vector<SummaryProject> rows;
  size_t failures = 0;
  // Tells the projects strictly in order. While project i is not built, this thread takes untaken
  // projects itself, and waits on the condition only once every project is taken.
  for (size_t i = 0; i < projects.size(); ++i) {
    const std::string& project = projects[i];
    const std::string counter =
        progress ? "[" + std::to_string(i + 1) + "/" + std::to_string(projects.size()) + "] " : "";
    std::unique_lock lock(built_mutex);
    while (!built[i]) {
      // This thread builds too while it waits for the project it tells next.
      if (next < projects.size()) {
        lock.unlock();
        build_next();
        lock.lock();
      } else {
        built_ready.wait(lock);
      }
    }
    // Moved out and the slot reset, so the kept output of told projects does not stay in memory.
    Built b = std::move(*built[i]);
    built[i].reset();
    lock.unlock();
    ProjectRun& run = b.run;
    out << b.out;
    err << b.err;
    if (run.status != kExitOk) {
      ++failures;
      err << kName << ": " << counter << OneLine(NamedCause(project, run.cause)) << "\n";
      // The table names the file in its own column.
      if (run.summary.error.rfind(project + ": ", 0) == 0) {
        run.summary.error.erase(0, project.size() + 2);
      }
    } else if (progress) {
      err << kName << ": " << counter << project << ": ok\n";
    }
    err.flush();
    rows.push_back(std::move(run.summary));
  }
  // Status 6 when any project failed; a failed summary write then turns it into status 5.
  int status = failures ? kExitSomeFailed : kExitOk;
  if (!o.summary.empty()) {
    try {
      WriteSummary(rows, o, temporaries);
    } catch (const std::exception& e) {
      fail(kExitOutput, e.what());
      status = kExitOutput;
    }
  }
  if (failures) {
    err << kName << ": " << failures << " of " << projects.size() << " projects failed\n";
  } else if (progress) {
    err << kName << ": " << projects.size() << " projects done\n";
  }
  return status;
}

// A value of the proposal as printed: six significant digits, no trailing zeros.
std::string Shown(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// The design assistant: the lightest section on the grid that passes every check, written as a
// copy of the project with the new values. The input file is only read. With -d or --summary the
// present and the proposed project are then built as two projects of the form for many, so that
// their reports and the rows of one table set the two sections side by side.
int RunProposal(const Options& o, std::ostream& out, std::ostream& err,
                const FamilyEntryTable& entries, TemporaryFiles* temporaries, bool progress) {
  auto fail = [&](int status, const std::string& message) {
    err << kName << ": " << OneLine(message) << "\n";
    return status;
  };
  const std::string& project = o.projects.front();
  // Checked before reading or searching, so a call that would overwrite the project costs nothing.
  if (SameFile(o.propose, project)) {
    return fail(kExitUsage, o.propose + ": the proposal must not be written over the project");
  }
  namespace fs = std::filesystem;
  // With -d, both reports would be DIR/STEM.pdf, so equal stems would clash even in different
  // folders, for example p.mdb and other/p.mdb.
  if (!o.dir.empty() && fs::path(o.propose).stem() == fs::path(project).stem()) {
    return fail(kExitUsage, o.propose + ": with -d the proposal needs a name of its own (" +
                                fs::path(project).stem().string() + " is the project's)");
  }
  if (const std::string fault = OutputPlaceFault(o.propose); !fault.empty()) {
    return fail(kExitOutput, fault);
  }
  ProjectData data;
  try {
    // The search only needs the data, so the project is opened read-only, without a private copy.
    data = ReadProjectData(ProjectDatabase::OpenReadOnly(project));
  } catch (const std::exception& e) {
    return fail(kExitProject, e.what());
  }
  Proposal proposal;
  try {
    // Without --vary, the family's default axes are used; an empty set means there is nothing to
    // search.
    const std::vector<GridAxis> axes = o.vary.empty() ? DefaultAxes(data) : o.vary;
    if (axes.empty()) return fail(kExitUsage, project + ": no dimension to vary (give --vary)");
    proposal = ProposeSection(data, axes);
  } catch (const std::invalid_argument& e) {
    return fail(kExitUsage, std::string("--vary: ") + e.what());
  } catch (const std::exception& e) {
    return fail(kExitProject, e.what());
  }
  // The number of candidates is printed even when none passes.
  out << "candidates: " << proposal.tried << "\n";
  if (!proposal.found) {
    std::string failing;
    for (const std::string& name : proposal.failing_everywhere) {
      failing += (failing.empty() ? "" : ", ") + name;
    }
    // Status 7. With no check failing everywhere, the message says no section could be computed;
    // otherwise it lists those checks and asks for a wider grid.
    return fail(kExitNoProposal,
                project + ": no section on the grid passes every check" +
                    (failing.empty() ? std::string(" (no section could be computed)")
                                     : "; failing everywhere: " + failing + " (widen the grid)"));
  }
  const std::vector<GridAxis> axes = o.vary.empty() ? DefaultAxes(data) : o.vary;
  for (size_t a = 0; a < axes.size(); ++a) {
    // proposal.values is read in step with the axes. Unchanged values are skipped, and a changed
    // one prints as "T1: 3500 -> 3000".
    const double before = *FieldValue(data, axes[a].name);
    if (before == proposal.values[a]) continue;
    out << axes[a].name << ": " << Shown(before) << " -> " << Shown(proposal.values[a]) << "\n";
  }
  // One line per section, for example "proposed: objective X, concrete Y m3/m". The steel part
  // appears only when positive, and " (NG)" when the section fails; the tests look for "proposed:
  // objective ".
  auto measures = [&](const char* what, const SectionMeasure& m) {
    out << what << ": objective " << Shown(m.objective) << ", concrete " << Shown(m.concrete)
        << " m3/m";
    if (m.steel > 0) out << ", steel " << Shown(m.steel) << " t/m";
    out << (m.passes ? "" : " (NG)") << "\n";
  };
  // The present section's line appears only when it could be computed.
  if (proposal.present.computed) measures("present", proposal.present);
  measures("proposed", proposal.proposed);
  // The project copied through the engine (its WAL included) into a private folder, its tables
  // rewritten there, then the file put in place whole: a failure or a signal leaves no
  // half-written proposal, and the project itself is only read.
  try {
    std::unique_lock<std::mutex> making;
    if (temporaries) making = temporaries->HoldRemoval();
    QTemporaryDir work;
    if (!work.isValid()) throw std::runtime_error("cannot create a temporary folder");
    if (temporaries) temporaries->Add(work.path().toStdString());
    if (making) making.unlock();
    const QString working = work.path() + "/Data.mdb";
    CopyProjectFile(project, working.toStdString());
    {
      // The database object lives only in this block, so it is destroyed before the copy's bytes
      // are read.
      ProjectDatabase db = ProjectDatabase::Open(working.toStdString());
      WriteProjectData(proposal.project, db);
    }
    QFile file(working);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the copy");
    // Registered just before the write; the output's folder was already checked before the search.
    WatchOutput(o.propose, temporaries);
    if (temporaries) making = temporaries->HoldRemoval();
    WriteOutput(o.propose, file.readAll());
  } catch (const std::exception& e) {
    return fail(kExitOutput, o.propose + ": " + e.what());
  }
  if (!o.many) return kExitOk;
  // The present project comes first and the proposal second, which gives the order of the reports
  // and of the summary rows. Clearing propose and vary makes the nested run a plain run of the
  // form for many.
  Options both = o;
  both.projects = {project, o.propose};
  both.propose.clear();
  both.vary.clear();
  return RunManyProjects(both, out, err, entries, temporaries, progress);
}

}  // namespace

// Help comes first, then a proposal in either form, then the form for many, else one project.
int RunReportTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const FamilyEntryTable& entries, TemporaryFiles* temporaries, bool progress) {
  std::string parse_error;
  const std::optional<Options> parsed = Parse(args, parse_error);
  if (!parsed) {
    // Every parse fault ends with a pointer to --help and gives status 1.
    err << kName << ": " << OneLine(parse_error + " (see " + std::string(kName) + " --help)")
        << "\n";
    return kExitUsage;
  }
  const Options& o = *parsed;
  if (o.help) {
    out << ReportToolUsage();
    return kExitOk;
  }
  if (!o.propose.empty()) return RunProposal(o, out, err, entries, temporaries, progress);
  if (o.many) return RunManyProjects(o, out, err, entries, temporaries, progress);
  return RunOneProject(o, out, err, entries, temporaries);
}

}  // namespace ktv
