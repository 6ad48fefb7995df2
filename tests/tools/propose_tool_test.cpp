// The batch form of the design assistant.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "families/family_table.h"
#include "report_tool.h"

namespace ktv {
namespace {

// Build-time folder that takes every file these tests write.
const std::string kOut = KTV_TOOLS_OUTPUT_DIR;

// Reads the whole file as raw bytes. The tests use it to show the project is unchanged byte for
// byte, and to search the written reports and tables.
std::string Bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct ProposeRun {
  int status;
  std::string out, err;
};
// Runs the command in-process with string streams and captures its status and both outputs.
ProposeRun Tool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunReportTool(args, out, err, ProgramFamilies().ReportEntries());
  return {status, out.str(), err.str()};
}

// Each case runs --propose with a small grid. The status must be ok, stdout must carry the
// objective line, the project's bytes must be unchanged, and the text report of the written
// proposal must hold ＯＫ and no ＮＧ.
TEST(ProposeTool, WritesAProposalWhoseReportHasNoNgAndLeavesTheProjectAlone) {
  struct Case {
    std::string project;
    std::vector<std::string> vary;
  };
  const std::vector<Case> cases = {
      {std::string(KTV_LEANING_DATA_DIR) + "/standard_leaning_si.mdb",
       {"--vary", "T1=3000:4000:500", "--vary", "L1=850:1450:300", "--vary", "B=2400:2800:400"}},
      {std::string(KTV_CANTILEVER_DATA_DIR) + "/standard_cantilever_si.mdb",
       {"--vary", "L1=600:1200:200", "--vary", "L3=2000:2800:200"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project);
    const std::string before = Bytes(c.project);
    const std::string out = kOut + "/proposal.mdb";
    // Removing the output first keeps a file left by an earlier run from passing the test.
    std::filesystem::remove(out);
    std::vector<std::string> args = {c.project, "--propose", out};
    args.insert(args.end(), c.vary.begin(), c.vary.end());
    const ProposeRun r = Tool(args);
    ASSERT_EQ(r.status, kExitOk) << r.err;
    EXPECT_NE(r.out.find("proposed: objective "), std::string::npos) << r.out;
    EXPECT_EQ(Bytes(c.project), before);
    const ProposeRun report = Tool({out, "--text", "-"});
    ASSERT_EQ(report.status, kExitOk) << report.err;
    EXPECT_EQ(report.out.find("ＮＧ"), std::string::npos);
    EXPECT_NE(report.out.find("ＯＫ"), std::string::npos);
  }
}

TEST(ProposeTool, WithADirAndASummaryBothSectionsAreReportedSideBySide) {
  namespace fs = std::filesystem;
  const std::string project = std::string(KTV_LEANING_DATA_DIR) + "/standard_leaning_si.mdb";
  const std::string dir = kOut + "/proposal_both";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string out = dir + "/proposed.mdb";
  // With -d, --text and --summary, the present and the proposed project are built as two projects.
  // Both PDFs must appear, only the present project's text may contain ＮＧ, and the CSV must hold a
  // header and two rows.
  const ProposeRun r =
      Tool({project, "--propose", out, "--vary", "T1=3000:4000:500", "--vary", "L1=850:1450:300",
            "--vary", "B=2400:2800:400", "-d", dir, "--text", "--summary", dir + "/s.csv"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_TRUE(fs::exists(dir + "/standard_leaning_si.pdf"));
  EXPECT_TRUE(fs::exists(dir + "/proposed.pdf"));
  EXPECT_NE(Bytes(dir + "/standard_leaning_si.txt").find("ＮＧ"), std::string::npos);
  EXPECT_EQ(Bytes(dir + "/proposed.txt").find("ＮＧ"), std::string::npos);
  // A header and one row for each section, the present one first.
  std::istringstream csv(Bytes(dir + "/s.csv"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(csv, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("standard_leaning_si.mdb"), std::string::npos);
  EXPECT_NE(lines[1].find("ＮＧ"), std::string::npos);
  EXPECT_NE(lines[2].find("proposed.mdb"), std::string::npos);
  EXPECT_EQ(lines[2].find("ＮＧ"), std::string::npos);

  // The proposal may not take the project's own report name in DIR.
  const ProposeRun same = Tool({project, "--propose", kOut + "/standard_leaning_si.mdb", "--vary",
                                "T1=3000:4000:500", "-d", dir});
  // The output path differs from the project's, but it has the project's stem. With -d, both
  // reports would then be named DIR/standard_leaning_si.pdf, so the call is a usage error.
  EXPECT_EQ(same.status, kExitUsage) << same.err;
}

// A T2 band that the test expects no section to pass. The run must exit with the no-proposal
// status, name the sliding check on stderr and write no file.
TEST(ProposeTool, NoPassingSectionExitsWithSevenNamingTheCheck) {
  const std::string out = kOut + "/none.mdb";
  std::filesystem::remove(out);
  const ProposeRun r = Tool({std::string(KTV_LEANING_DATA_DIR) + "/standard_leaning_si.mdb",
                             "--propose", out, "--vary", "T2=350:370:10"});
  EXPECT_EQ(r.status, kExitNoProposal);
  EXPECT_NE(r.err.find("Fs (sliding)"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(ProposeTool, BadGridsAreUsageErrors) {
  const std::string project = std::string(KTV_LEANING_DATA_DIR) + "/standard_leaning_si.mdb";
  const std::string out = kOut + "/bad.mdb";
  // The calls in order: an inverted range, a range without a step, an unknown name, a proposal
  // over the project itself, and --vary without --propose. Each must exit with the usage status.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {project, "--propose", out, "--vary", "T2=500:300:50"},
           {project, "--propose", out, "--vary", "T2=300:500"},
           {project, "--propose", out, "--vary", "X7=1:2:1"},
           {project, "--propose", project},
           {project, "-o", out + ".pdf", "--vary", "T2=300:500:50"},
       }) {
    // The last argument tells the failing call apart in the trace.
    SCOPED_TRACE(args.back());
    EXPECT_EQ(Tool(args).status, kExitUsage);
  }
}

}  // namespace
}  // namespace ktv
