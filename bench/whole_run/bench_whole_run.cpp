// Whole headless runs against the streaming parse and the DOM of their input.
//
// Usage: bench_whole_run [--persons 1000,10000,120000,240000] [--positions N,N,...] [--periods N,N,...]
//                        [--runs 1] [--dir DIR] [--against PROGRAM] [--against-env NAME=VALUE]
//
// For every number of persons, staff positions and periods per person
// morvel-gen writes one employer into DIR (a fresh temporary folder unless
// given; what is already there is reused): its СЗВ-СТАЖ pack, a СЗВ-КОРР of a
// fiftieth of its persons filed the next year, and its List with its staff
// positions and a nominal list that leaves out 3 % of the persons, has 1 %
// extra ones and differs in bases, rates and dates for 2 % of the periods each,
// so that every check finds something. Without --positions the List has a
// position for every hundred persons, at least 9 and at most 299; without
// --periods every person has two periods. The reference List server serves the
// List; `morvel bpi` reconciles the employer in a process of its own.
// Figures: processor time (user and system) and the peak resident size of that
// process alone, as its parent collects them (wait4), fastest of the runs (for
// morvel, with the wall time of that run, from its start to its end); the
// same for `xmllint --stream --noout` over every input file (summed) and for
// libxml2's DOM of the largest input file, measured in the same run. Ratios: the
// run's time against the streaming parse, its memory against the DOM, and its
// user time alone against the streaming parse's. When one of persons,
// positions and periods takes several values, "off the line" is how far each
// run's time, and then its user time, lies from the straight line through the
// first and the last row.
//
// --against runs another morvel program (an older build, say) side by side:
// on the same files, in fresh processes, the two taking turns; --against-env
// adds a variable to that program's environment only (for the same program
// with another setting, give its own path). Its time and memory get columns of
// their own, both with their page faults, and "protocol" tells whether the two protocols are the same byte
// for byte apart from the line with the date of the check.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/bench_support.h"

namespace fs = std::filesystem;
using namespace morvel::bench;

namespace {

constexpr const char* kRegNum = "099-001-000123";

fs::path SelfDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// One employer of the table.
struct TShape {
  long persons = 0;
  long positions = 0;  // 0: one for every hundred persons, 9 to 299
  long periods = 2;

  // The generator's workplaces: the ten standard ones hold nine List
  // positions, every further one is a position of its own.
  long Workplaces() const { return positions > 0 ? positions + 1 : std::clamp(persons / 100, 10L, 300L); }
  long Positions() const { return Workplaces() - 1; }
  std::string Folder() const {
    // The folder of the first tables keeps its plain name, so files kept by an
    // earlier run are reused.
    std::string name = std::to_string(persons);
    if (positions > 0) name += "-positions-" + std::to_string(positions);
    if (periods != 2) name += "-periods-" + std::to_string(periods);
    return name;
  }
};

struct TEmployerFiles {
  fs::path isFolder, listFolder, pack, correction, list;
};

bool Run(const std::vector<std::string>& args) { return RunOnce(args).ok; }

// The employer of that shape, written once.
bool Generate(const fs::path& gen, const TShape& shape, const fs::path& folder, TEmployerFiles& files) {
  files.isFolder = folder / "is";
  files.listFolder = folder / "lists";
  files.pack = files.isFolder / "PFR-700-Y-2019-ORG-099-001-000123-DCK-00001-DPT-000000-DCK-00000.xml";
  files.correction = files.isFolder / "PFR-700-Y-2020-ORG-099-001-000123-DCK-00002-DPT-000000-DCK-00000.xml";
  files.list = files.listFolder / "perech-099-001-000123-2019.xml";
  fs::create_directories(files.isFolder);
  fs::create_directories(files.listFolder);
  const std::string n = std::to_string(shape.persons);
  const std::vector<std::string> employer = {"--persons",    n,       "--periods", std::to_string(shape.periods),
                                             "--workplaces", std::to_string(shape.Workplaces()),
                                             "--regnum",     kRegNum, "--year",    "2019",
                                             "--seed",       "1"};
  auto with = [&](std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), employer.begin(), employer.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  if (!fs::exists(files.pack) &&
      !Run(with({gen.string(), "pack", "--form", "szv-stazh", "--edition", "newest"}, {"--out", files.pack.string()})))
    return false;
  if (!fs::exists(files.correction)) {
    std::vector<std::string> args = with({gen.string(), "pack", "--form", "szv-korr", "--edition", "newest"},
                                         {"--correction", "--corr-year", "2019", "--filing-year", "2020", "--date",
                                          "2020-03-02", "--pack-number", "2", "--out", files.correction.string()});
    // A fiftieth of the persons are corrected.
    const auto count = std::find(args.begin(), args.end(), "--persons");
    *(count + 1) = std::to_string(std::max(1L, shape.persons / 50));
    if (!Run(args)) return false;
  }
  if (!fs::exists(files.list) &&
      !Run(with({gen.string(), "list"}, {"--missing", "3", "--extra", std::to_string(std::max(1L, shape.persons / 100)),
                                         "--bases", "2", "--rates", "2", "--dates", "2", "--out", files.list.string()})))
    return false;
  return true;
}

// The reference List server on a free port of 127.0.0.1, stopped with the object.
class TListServer {
 public:
  TListServer(const fs::path& program, const fs::path& lists, const fs::path& portFile) {
    // Reopening standard output in the child writes out what it inherited
    // still buffered: written now, the table's head does not come out twice.
    std::fflush(nullptr);
    fPid = fork();
    if (fPid == 0) {
      std::freopen(portFile.c_str(), "w", stdout);
      std::freopen("/dev/null", "w", stderr);
      execl(program.c_str(), program.c_str(), "--lists", lists.c_str(), "--port", "0", static_cast<char*>(nullptr));
      _exit(127);
    }
    // The server reads every List before it names its port: a large one takes a while.
    for (int i = 0; i < 6000 && fPort.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::ifstream in(portFile);
      std::getline(in, fPort);
    }
  }
  ~TListServer() {
    if (fPid > 0) {
      kill(fPid, SIGTERM);
      waitpid(fPid, nullptr, 0);
    }
  }
  const std::string& Port() const { return fPort; }

 private:
  pid_t fPid = -1;
  std::string fPort;
};

void WriteConfig(const fs::path& home, const TEmployerFiles& files, const fs::path& report, const std::string& port) {
  fs::create_directories(home / "Morvel");
  std::ofstream out(home / "Morvel" / "MorvelConfig.ini", std::ios::binary | std::ios::trunc);
  out << "[Directories]\r\nPerech=" << files.listFolder.string() << "\r\nIS=" << files.isFolder.string()
      << "\r\nReport=" << report.string() << "\r\n[SummListServer]\r\nName=127.0.0.1\r\nPort=" << port
      << "\r\nApp=list4\r\nConnect=1\r\n[Options]\r\nTerritoryControl=1\r\nStaff=1\r\nNameList=1\r\nWithList=1\r\n"
         "Debug=0\r\nCheckPerFormat=1\r\n";
}

// One program's headless runs of an employer, each in a data folder and a
// report folder of its own.
struct TContender {
  fs::path program;
  std::vector<std::string> environment;
  std::string name;  // of its folders
  TFigure best;
  fs::path protocol;  // of its last run

  void RunEmployer(const TEmployerFiles& files, const fs::path& folder, const std::string& port) {
    const fs::path home = folder / (name + "-home");
    const fs::path report = folder / (name + "-report");
    fs::remove_all(home);
    fs::remove_all(report);
    fs::create_directories(report);
    WriteConfig(home, files, report, port);
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + home.string(), "MORVEL_HTTP_TIMEOUT=60"};
    env.insert(env.end(), environment.begin(), environment.end());
    const TFigure one = RunOnce({program.string(), "bpi", files.isFolder.string(), report.string()}, env);
    if (best.exitCode < 0 || one.seconds < best.seconds) best = one;
    protocol.clear();
    for (const auto& entry : fs::directory_iterator(report)) {
      if (entry.path().extension() == ".html") protocol = entry.path();
    }
  }
};

// The next line of a protocol that is not the one with the date of the check;
// false at its end.
bool NextLineWithoutDate(std::istream& in, std::string& line) {
  // "Дата проверки:" in windows-1251.
  static const std::string date = "\xC4\xE0\xF2\xE0 \xEF\xF0\xEE\xE2\xE5\xF0\xEA\xE8:";
  while (std::getline(in, line)) {
    if (line.find(date) == std::string::npos) return true;
  }
  return false;
}

// Line by line rather than whole: a child's peak resident size, as wait4 reports
// it, starts from what this process held when it forked, so the protocols of a
// large employer held here would show in the peaks of every later row.
bool SameProtocols(const fs::path& a, const fs::path& b) {
  if (a.empty() || b.empty()) return false;
  std::ifstream inA(a, std::ios::binary);
  std::ifstream inB(b, std::ios::binary);
  if (!inA || !inB) return false;
  std::string lineA, lineB;
  for (;;) {
    const bool moreA = NextLineWithoutDate(inA, lineA);
    const bool moreB = NextLineWithoutDate(inB, lineB);
    if (moreA != moreB) return false;
    if (!moreA) return true;
    if (lineA != lineB) return false;
  }
}

// How far each value lies from the straight line through the first and the
// last point, as a share of the line's value there; empty when no line.
std::vector<std::string> OffTheLine(const std::vector<double>& x, const std::vector<double>& y) {
  std::vector<std::string> out(x.size());
  if (x.size() < 2 || x.back() == x.front()) return out;
  const double slope = (y.back() - y.front()) / (x.back() - x.front());
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double line = y.front() + slope * (x[i] - x.front());
    // A share that rounds to nothing is shown as "+0.0", never as "-0.0".
    const double share = std::round(1000.0 * (y[i] - line) / line) / 10.0;
    out[i] = (share >= 0 ? "+" : "") + Fixed(share == 0 ? 0.0 : share, 1) + " %";
  }
  return out;
}

std::vector<long> ParseList(const char* text) {
  std::vector<long> values;
  std::stringstream list(text);
  std::string item;
  while (std::getline(list, item, ',')) values.push_back(std::atol(item.c_str()));
  return values;
}

}  // namespace

int main(int argc, char** argv) {
  // The options of this table, then the common ones.
  std::vector<long> positions = {0};
  std::vector<long> periods = {2};
  fs::path against;
  std::vector<std::string> againstEnv;
  std::vector<char*> common = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--positions" && i + 1 < argc) {
      positions = ParseList(argv[++i]);
    } else if (arg == "--periods" && i + 1 < argc) {
      periods = ParseList(argv[++i]);
    } else if (arg == "--against" && i + 1 < argc) {
      against = fs::absolute(argv[++i]);
    } else if (arg == "--against-env" && i + 1 < argc) {
      againstEnv.push_back(argv[++i]);
    } else {
      common.push_back(argv[i]);
    }
  }
  TSizeTableArgs args;
  args.sizes = {1000, 10000, 120000, 240000};
  args.runs = 1;
  if (!ParseSizeTableArgs(static_cast<int>(common.size()), common.data(), "bench_whole_run", args)) {
    std::cerr << "       [--positions N,N,...] [--periods N,N,...] [--against PROGRAM] [--against-env NAME=VALUE]\n";
    return 2;
  }
  const fs::path self = SelfDir();

  std::vector<TShape> shapes;
  for (long persons : args.sizes) {
    for (long count : positions) {
      for (long each : periods) shapes.push_back({persons, count, each});
    }
  }
  // The dimension that varies, for the line.
  auto dimension = [&](const TShape& s) -> double {
    if (args.sizes.size() > 1) return static_cast<double>(s.persons);
    if (positions.size() > 1) return static_cast<double>(s.Positions());
    return static_cast<double>(s.periods);
  };
  const bool oneDimension = (args.sizes.size() > 1) + (positions.size() > 1) + (periods.size() > 1) == 1;

  std::time_t now = std::time(nullptr);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d", std::gmtime(&now));
  std::cout << "Machine: " << Machine() << "; " << date
            << "; processor time (user + system) and peak resident memory of each\n"
            << "process alone, fastest of " << args.runs
            << " run(s); for morvel, the kernel's part and the wall time of that run too.\n\n"
            << "| persons | positions | periods each | input MiB | xmllint --stream, all input | DOM of largest file | "
               "morvel bpi |";
  if (!against.empty()) std::cout << " against | protocol |";
  std::cout << " run/stream | user time: run/stream | run/DOM mem | exit code |";
  if (oneDimension) std::cout << " off the line (time / user time) |";
  std::cout << "\n|---:|---:|---:|---:|---|---|---|" << (against.empty() ? "" : "---|---|")
            << "---:|---:|---:|---:|" << (oneDimension ? "---:|" : "") << "\n";

  int status = 0;
  std::vector<std::string> rows;
  std::vector<double> x, y, yUser;
  for (const TShape& shape : shapes) {
    const fs::path folder = args.dir / shape.Folder();
    TEmployerFiles files;
    if (!Generate(self / "morvel-gen", shape, folder, files)) {
      std::cerr << "generating the employer of " << shape.persons << " persons failed\n";
      status = 1;
      continue;
    }
    const std::vector<fs::path> inputs = {files.pack, files.correction, files.list};
    double inputMiB = 0;
    TFigure stream;
    stream.ok = true;
    fs::path largest = inputs.front();
    for (const fs::path& input : inputs) {
      inputMiB += static_cast<double>(fs::file_size(input)) / (1024.0 * 1024.0);
      if (fs::file_size(input) > fs::file_size(largest)) largest = input;
      const TFigure one = Best({"xmllint", "--stream", "--noout", "--nowarning", input.string()}, args.runs);
      stream.ok = stream.ok && one.ok;
      stream.seconds += one.seconds;
      stream.userSeconds += one.userSeconds;
      stream.peakMiB = std::max(stream.peakMiB, one.peakMiB);
    }
    const TFigure dom = Best({(self / "bench_read_once").string(), "dom", largest.string()}, args.runs);

    TListServer server(self / "morvel-list-server", files.listFolder, folder / "server.port");
    if (server.Port().empty()) {
      std::cerr << "the reference List server did not start for " << shape.persons << " persons\n";
      status = 1;
      continue;
    }
    TContender run{self / "morvel", {}, "run", {}, {}};
    TContender other{against, againstEnv, "against", {}, {}};
    for (int r = 0; r < args.runs; ++r) {
      run.RunEmployer(files, folder, server.Port());
      if (!against.empty()) other.RunEmployer(files, folder, server.Port());
    }
    // The generated employer differs from its List on purpose: 30 is the
    // expected end of a run that found errors.
    if (!stream.ok || !dom.ok || run.best.exitCode != 30) status = 1;
    auto cell = [](const TFigure& f) { return Fixed(f.seconds, 2) + " s, " + Fixed(f.peakMiB, 0) + " MiB"; };
    // A run's wall time beside its processor time: its waits (the List server,
    // the disk) are in the one and not in the other. Side by side the page
    // faults too: where memory is placed shows in them.
    auto runCell = [&](const TFigure& f) {
      const std::string times = Fixed(f.seconds, 2) + " s (kernel " + Fixed(f.seconds - f.userSeconds, 2) +
                                " s), wall " + Fixed(f.wallSeconds, 2) + " s, " + Fixed(f.peakMiB, 0) + " MiB";
      return against.empty() ? times : times + ", " + Thousands(f.minorFaults / 1000) + "k faults";
    };
    std::ostringstream row;
    row << "| " << Thousands(shape.persons) << " | " << Thousands(shape.Positions()) << " | " << shape.periods
        << " | " << Fixed(inputMiB, 1) << " | " << cell(stream) << " | " << cell(dom) << " | " << runCell(run.best)
        << " | ";
    if (!against.empty()) {
      const bool same = SameProtocols(run.protocol, other.protocol);
      if (!same || other.best.exitCode != run.best.exitCode) status = 1;
      row << runCell(other.best) << " | " << (same ? "same" : "differs") << " | ";
    }
    // The kernel's part apart: on a virtual machine the pages a run takes anew
    // (its heap, the page cache of what it writes) cost the kernel far more,
    // and far more unevenly, than the streaming parse's few pages.
    row << Fixed(run.best.seconds / stream.seconds, 2) << " | " << Fixed(run.best.userSeconds / stream.userSeconds, 2)
        << " | " << Fixed(run.best.peakMiB / dom.peakMiB, 2) << " | "
        << run.best.exitCode << " |";
    rows.push_back(row.str());
    x.push_back(dimension(shape));
    y.push_back(run.best.seconds);
    yUser.push_back(run.best.userSeconds);
    // Without the line the row is complete now; with it, only once every row is.
    if (!oneDimension) std::cout << rows.back() << "\n" << std::flush;
  }
  if (oneDimension) {
    const std::vector<std::string> off = OffTheLine(x, y);
    const std::vector<std::string> offUser = OffTheLine(x, yUser);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      std::cout << rows[i] << " " << off[i] << " / " << offUser[i] << " |\n";
    }
  }
  if (args.temporary) fs::remove_all(args.dir);
  return status;
}
