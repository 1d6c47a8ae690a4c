#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

constexpr int kTimeoutSeconds = 120;

std::string Environment(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

// The Wine loader: QUILLET_WINE (the 32-bit one for the i686 pair), or the 64-bit one.
std::string Wine() {
  std::string configured = Environment("QUILLET_WINE", "");
  if (configured.empty()) configured = Environment("QUILLET_WINE64", "");
  if (!configured.empty()) return configured;
  for (const char* candidate : {"/usr/lib/wine/wine64", "/usr/bin/wine64", "/usr/lib/wine/wine"}) {
    if (access(candidate, X_OK) == 0) return candidate;
  }
  return "wine64";
}

// The keyboard and the focus belong to whichever Wine program is in front, so a test host that
// takes keys must run alone: it holds this lock exclusively, every other one holds it shared.
class InputLock {
 public:
  explicit InputLock(bool exclusive) {
    // Not inherited: Wine's own programs that outlive the test host would keep the lock.
    fd_ = open((BuildFolder() + "/integration/input.lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    if (fd_ >= 0) flock(fd_, exclusive ? LOCK_EX : LOCK_SH);
  }
  ~InputLock() {
    if (fd_ >= 0) close(fd_);
  }
  InputLock(const InputLock&) = delete;
  InputLock& operator=(const InputLock&) = delete;

 private:
  int fd_ = -1;
};

// Reads both pipes until the child has ended and they hold nothing more. Programs that Wine starts
// on the side may keep the pipes open, so the end of the child, not the end of the pipes, ends it.
void Collect(pid_t child, int out, int err, HostRun& run) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
  bool ended = false;
  int status = 0;
  for (;;) {
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    int ready = poll(fds, 2, ended ? 0 : 50);
    bool read = false;
    for (int i = 0; i < 2; ++i) {
      if (ready > 0 && (fds[i].revents & (POLLIN | POLLHUP))) {
        char buffer[4096];
        ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          (i == 0 ? run.transcript : run.errors).append(buffer, static_cast<size_t>(n));
          read = true;
        }
      }
    }
    if (ended && !read) break;
    if (!ended && waitpid(child, &status, WNOHANG) == child) ended = true;
    if (!ended && std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      run.errors += "\n(the test host did not end within the time limit)";
      ended = true;
    }
  }
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::string BuildFolder() { return Environment("QUILLET_BUILD_DIR", QUILLET_BUILD_DIR); }

HostRun RunTestHost(const std::vector<std::string>& arguments, const HostSetup& setup) {
  const std::string folder = setup.folder.empty() ? PairFolder() : setup.folder;
  std::vector<std::string> argv = {Wine()};
  if (!setup.desktop.empty()) argv.insert(argv.end(), {"explorer", "/desktop=" + setup.desktop + ",1024x768"});
  argv.push_back(folder + "/testhost.exe");
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(&a[0]);
  pointers.push_back(nullptr);

  const std::string build = BuildFolder();
  fs::create_directories(build + "/integration");
  InputLock lock(setup.exclusiveInput);
  int out[2];
  int err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  pid_t child = fork();
  if (child == 0) {
    setenv("WINEPREFIX", Environment("WINEPREFIX", build + "/wine-prefix").c_str(), 1);
    setenv("WINEDEBUG", "-all", 1);
    setenv("LANG", "zh_CN.UTF-8", 1);
    setenv("LOCPATH", Environment("LOCPATH", build + "/locale").c_str(), 1);
    // No crash debugger: a host that crashes ends at once with its error instead of waiting.
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=;winedbg.exe=d", 1);
    dup2(out[1], 1);
    dup2(err[1], 2);
    execv(pointers[0], pointers.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  HostRun run;
  Collect(child, out[0], err[0], run);
  close(out[0]);
  close(err[0]);
  return run;
}

std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string TestFolder() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const std::string folder = BuildFolder() + "/integration/" + name;
  static std::string prepared;
  if (prepared != folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    prepared = folder;
  }
  return folder;
}

std::string WriteTestFile(const std::string& name, const std::string& content) {
  const std::string path = TestFolder() + "/" + name;
  std::ofstream(path, std::ios::binary) << content;
  return WinePath(path);
}

std::string WriteListing(std::initializer_list<std::string> lines) {
  static int count = 0;
  return WriteTestFile("listing" + std::to_string(++count) + ".lst", Lines(lines));
}

std::string WinePath(const std::string& unixPath) { return "Z:" + unixPath; }

std::string PairFolder() {
  return BuildFolder() + "/win-" + Environment("QUILLET_PAIR", "x86_64");
}

bool AccessFaultsAreCaught() { return Environment("QUILLET_WINE32_EMULATED", "").empty(); }

bool HeapFigureIsExact() { return Environment("QUILLET_PAIR", "x86_64") != "i686"; }

void TestModuleOnly::SetUp() {
  if (Environment("QUILLET_PAIR", "x86_64") == "i686") {
    GTEST_SKIP() << "drives the module through QuilletTest_* entry points, which only the 64-bit test module has";
  }
}

void MakeHostFolder(const std::string& folder, const std::vector<std::string>& libraries) {
  fs::create_directories(folder + "/ASM");
  for (const char* file : {"testhost.exe", "Quillet.dll"}) {
    fs::copy_file(PairFolder() + "/" + file, folder + "/" + file, fs::copy_options::overwrite_existing);
  }
  for (const std::string& library : libraries) {
    fs::copy_file(PairFolder() + "/ASM/" + library, folder + "/ASM/" + library, fs::copy_options::overwrite_existing);
  }
}
