// The tool's input and output where they are not a plain file: a pipe or a named pipe read once, a
// directory in place of the listing or of a library, old Mac line ends, writes that fail.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/gbk.h"
#include "tests/support/quillet_run.h"
#include "tests/support/temp_folder.h"
#include "tools/quillet/quillet.h"

namespace {

const std::string kAsm = QUILLET_SOURCE_DIR "/ASM";
const std::string kSample = QUILLET_SOURCE_DIR "/samples/uw_frame_state_for.lst";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> With(std::vector<std::string> arguments, const std::string& more) {
  arguments.push_back(more);
  return arguments;
}

// The tool in-process with a C stream as its standard input.
ToolRun QuilletWithInput(const std::vector<std::string>& arguments, std::FILE* input) {
  std::istringstream in;
  std::ostringstream out, err;
  Console console{in, out, err, input};
  const int status = RunQuillet(arguments, console);
  return {status, out.str(), err.str()};
}

// The listing commands, each on the shipped libraries.
const std::vector<std::vector<std::string>> kListingCommands = {
    {"annotate", "--libraries", kAsm},
    {"annotate", "--precise", "--libraries", kAsm},
    {"walk", "--libraries", kAsm},
    {"walk", "--precise", "--libraries", kAsm},
    {"check", "--libraries", kAsm, "--listing"},
};

// A pipe's reading end, "/dev/fd/N" as a shell's <(cat FILE) gives it, with the content written
// into it on the side.
class PipeOfContent {
 public:
  explicit PipeOfContent(const std::string& content) {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("no pipe");
    read_ = ends[0];
    writer_ = std::thread([content, end = ends[1]] {
      for (size_t done = 0; done < content.size();) {
        const ssize_t n = write(end, content.data() + done, content.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      close(end);
    });
  }
  ~PipeOfContent() {
    writer_.join();
    close(read_);
  }
  std::string Path() const { return "/dev/fd/" + std::to_string(read_); }

 private:
  int read_;
  std::thread writer_;
};

// A named pipe that gives the content to its first reader. A reader that opens it again finds
// only its end, at once, rather than waiting for a writer forever.
class NamedPipeOfContent {
 public:
  NamedPipeOfContent(const std::string& path, const std::string& content) : path_(path) {
    if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("no named pipe");
    writer_ = std::thread([this, content] {
      int end = -1;
      while (!done_ && (end = open(path_.c_str(), O_WRONLY | O_NONBLOCK)) < 0) Pause();
      if (end < 0) return;
      fcntl(end, F_SETFL, 0);
      for (size_t done = 0; done < content.size();) {
        const ssize_t n = write(end, content.data() + done, content.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      close(end);
      while (!done_) {
        const int again = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (again >= 0) close(again);
        Pause();
      }
    });
  }
  ~NamedPipeOfContent() {
    done_ = true;
    writer_.join();
  }

 private:
  static void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
  std::string path_;
  std::atomic<bool> done_{false};
  std::thread writer_;
};

// `quillet annotate --precise <(cat FILE)` printed nothing: the path was opened twice, and a pipe
// has nothing left the second time (a named pipe waited for a writer). Every listing command reads
// a pipe, a named pipe or standard input once, and prints what it prints for the file.
TEST(QuilletInput, APipeANamedPipeOrStandardInputIsReadOnce) {
  const std::string content = ReadFile(kSample);
  ASSERT_FALSE(content.empty());
  TempFolder folder;
  for (const std::vector<std::string>& command : kListingCommands) {
    SCOPED_TRACE(command[0] + " " + command[1]);
    const ToolRun expected = Quillet(With(command, kSample));
    ASSERT_EQ(expected.status, 0) << expected.err;
    ASSERT_FALSE(expected.out.empty());
    {
      PipeOfContent pipe(content);
      const ToolRun run = Quillet(With(command, pipe.Path()));
      EXPECT_EQ(run.status, 0) << "a pipe: " << run.err;
      EXPECT_EQ(run.out, expected.out) << "a pipe";
    }
    {
      const std::string path = folder.PathOf("fifo");
      NamedPipeOfContent fifo(path, content);
      const ToolRun run = Quillet(With(command, path));
      EXPECT_EQ(run.status, 0) << "a named pipe: " << run.err;
      EXPECT_EQ(run.out, expected.out) << "a named pipe";
      std::remove(path.c_str());
    }
    {
      PipeOfContent pipe(content);
      std::FILE* input = fopen(pipe.Path().c_str(), "rb");
      ASSERT_NE(input, nullptr);
      const ToolRun run = QuilletWithInput(With(command, "-"), input);
      std::fclose(input);
      EXPECT_EQ(run.status, 0) << "standard input: " << run.err;
      EXPECT_EQ(run.out, expected.out) << "standard input";
    }
  }
}

// A directory as the listing, as FILE or as standard input (where read() fails with EISDIR), and
// a FILE that is not there: the message says which, and the status is 1.
TEST(QuilletInput, AnInputThatCannotBeReadIsAnError) {
  TempFolder folder;
  folder.MakeFolder("listing.lst");
  const std::string directory = folder.PathOf("listing.lst");
  const std::string absent = folder.PathOf("absent.lst");
  for (const std::vector<std::string>& command : kListingCommands) {
    SCOPED_TRACE(command[0] + " " + command[1]);
    std::FILE* input = fopen(folder.Path().c_str(), "rb");  // Linux opens a directory; reading it fails
    ASSERT_NE(input, nullptr);
    const ToolRun fromInput = QuilletWithInput(With(command, "-"), input);
    std::fclose(input);
    EXPECT_EQ(fromInput.status, 1);
    EXPECT_EQ(fromInput.out, "");
    EXPECT_EQ(fromInput.err, "quillet: cannot read standard input: it is a directory\n");

    const ToolRun fromDirectory = Quillet(With(command, directory));
    EXPECT_EQ(fromDirectory.status, 1);
    EXPECT_EQ(fromDirectory.out, "");
    EXPECT_EQ(fromDirectory.err, "quillet: cannot read " + directory + ": it is a directory\n");

    const ToolRun fromAbsent = Quillet(With(command, absent));
    EXPECT_EQ(fromAbsent.status, 1);
    EXPECT_EQ(fromAbsent.err, "quillet: cannot read " + absent + ": no such file\n");
  }
}

// Old Mac files end their lines with a CR alone. Read as one line they gave one "instruction", or
// nothing after a first ';' line. A CR alone now ends a line as LF and CR LF do.
TEST(QuilletInput, CrAloneEndsALine) {
  const std::string lf = ReadFile(kSample);
  std::string crOnly, crLf;
  for (const char c : lf) {
    crOnly += c == '\n' ? '\r' : c;
    crLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  TempFolder folder;
  folder.Write("cr.lst", "; old Mac line ends\r" + crOnly);
  folder.Write("crlf.lst", crLf);
  for (const std::vector<std::string>& command : kListingCommands) {
    SCOPED_TRACE(command[0] + " " + command[1]);
    const ToolRun expected = Quillet(With(command, kSample));
    ASSERT_EQ(expected.status, 0) << expected.err;
    for (const char* name : {"cr.lst", "crlf.lst"}) {
      const ToolRun run = Quillet(With(command, folder.PathOf(name)));
      EXPECT_EQ(run.status, 0) << name << ": " << run.err;
      EXPECT_EQ(run.out, expected.out) << name;
    }
    const ToolRun fromInput = Quillet(With(command, "-"), "; a note\r" + crOnly);
    EXPECT_EQ(fromInput.status, 0) << fromInput.err;
    EXPECT_EQ(fromInput.out, expected.out) << "standard input";
  }
  // An ill-formed line is named by its number, counting CR-ended lines.
  const ToolRun broken = Quillet({"annotate", "--libraries", kAsm}, "; a note\r1\t90\tnop\r\r2\t9\tnop\r");
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.err, "quillet: standard input: line 4: the dump has an odd number of hex digits\n");
}

// An output stream whose writes fail from a given one on, as a full disk or a closed pipe makes
// them fail.
class FailingOutput : public std::streambuf {
 public:
  FailingOutput(int writesThatGo, int error) : writesThatGo_(writesThatGo), error_(error) {}

 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override {
    if (writesThatGo_ > 0) {
      --writesThatGo_;
      return n;
    }
    errno = error_;
    return 0;
  }
  int_type overflow(int_type c) override {
    const char one = traits_type::to_char_type(c);
    return xsputn(&one, 1) == 1 ? c : traits_type::eof();
  }

 private:
  int writesThatGo_;
  int error_;
};

ToolRun QuilletWithOutput(const std::vector<std::string>& arguments, std::streambuf& output) {
  std::ostream out(&output);
  std::istringstream in;
  std::ostringstream err;
  Console console{in, out, err};
  const int status = RunQuillet(arguments, console);
  return {status, "", err.str()};
}

// A listing whose annotation is many output pieces long.
std::string LongListing(unsigned lines = 30000) {
  std::string listing;
  char line[64];
  const char* const texts[] = {"push ebp", "mov ebp,esp", "sub esp,0x10", "mov eax,[ebp+0x8]", "leave", "retn"};
  for (unsigned i = 0; i < lines; ++i) {
    std::snprintf(line, sizeof line, "%08X\t90\t%s\n", 0x401000 + i, texts[i % 6]);
    listing += line;
  }
  return listing;
}

// The bytes this process has read so far, from files, pipes or anything else, as Linux counts them.
uint64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

// `> /dev/full` gave status 1 and no word. A failed write is said on standard error, a closed pipe
// quietly, and the status is 1.
TEST(QuilletOutput, AFailedWriteIsSaid) {
  const std::vector<std::string> commands[] = {
      {"annotate", "--libraries", kAsm, kSample},  {"annotate", "--precise", "--libraries", kAsm, kSample},
      {"walk", "--libraries", kAsm, kSample},      {"walk", "--precise", "--libraries", kAsm, kSample},
      {"check", "--libraries", kAsm},              {"check", "--precise", "--libraries", kAsm},
      {"hex", "4D5A"},                             {"--version"},
  };
  for (const std::vector<std::string>& arguments : commands) {
    for (const int error : {ENOSPC, EPIPE}) {
      SCOPED_TRACE(arguments.front() + " " + arguments.back() + " " + std::to_string(error));
      FailingOutput failing(0, error);
      const ToolRun run = QuilletWithOutput(arguments, failing);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, error == EPIPE ? "" : "quillet: cannot write standard output: No space left on device\n");
    }
  }
}

// After a closed pipe the annotate ran to its end. It reads its listing twice (every line is
// checked before the first is printed); when its second write fails, it stops reading there.
TEST(QuilletOutput, AnnotateStopsAtTheFirstFailedWrite) {
  TempFolder folder;
  const std::string listing = LongListing(120000);
  folder.Write("long.lst", listing);
  for (const bool precise : {false, true}) {
    std::vector<std::string> arguments = {"annotate", "--libraries", kAsm, folder.PathOf("long.lst")};
    if (precise) arguments.insert(arguments.begin() + 1, "--precise");
    uint64_t before = BytesReadSoFar();
    const ToolRun whole = Quillet(arguments);
    const uint64_t readWhole = BytesReadSoFar() - before;
    ASSERT_EQ(whole.status, 0) << whole.err;
    ASSERT_GT(readWhole, 2 * listing.size());
    for (const int error : {ENOSPC, EPIPE}) {
      SCOPED_TRACE(std::string(precise ? "precise " : "") + std::to_string(error));
      FailingOutput failing(1, error);
      before = BytesReadSoFar();
      const ToolRun run = QuilletWithOutput(arguments, failing);
      const uint64_t read = BytesReadSoFar() - before;
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, error == EPIPE ? "" : "quillet: cannot write standard output: No space left on device\n");
      // The second reading ends within its first pieces.
      EXPECT_LT(read, readWhole - listing.size() / 2);
    }
  }
}

// A library that is a directory or cannot be opened was said to be missing; a catalogue that
// cannot be read was passed over, even by check. The message says what is wrong. A missing
// catalogue is allowed (the engine names calls by their module alone).
class QuilletLibraryFiles : public testing::Test {
 protected:
  QuilletLibraryFiles() { std::filesystem::copy(kAsm, folder_.PathOf("ASM")); }
  std::string Folder() const { return folder_.PathOf("ASM"); }
  std::string PathOf(const std::string& name) const { return Folder() + "/" + name; }
  TempFolder folder_;
};

TEST_F(QuilletLibraryFiles, SayWhetherALibraryIsMissingADirectoryOrUnreadable) {
  const std::string catalogue = u8"API函数说明.txt";
  enum How { kRemoved, kDirectory, kLinkLoop };
  struct Case {
    std::string file;
    How how;
    std::vector<std::string> arguments;
    int status;
    std::string err;
  };
  const std::string listing = kSample;
  const Case cases[] = {
      {u8"push指令.txt", kRemoved, {"annotate"}, 1, u8"错误--push指令文本特征库不存在--请检查OD根目录下的ASM文件夹\n"},
      {u8"push指令.txt", kDirectory, {"annotate"}, 1,
       u8"错误--push指令文本特征库是一个文件夹--请检查ASM文件夹下的push指令.txt\n"},
      {u8"jcc指令.txt", kLinkLoop, {"walk"}, 1, u8"错误--jcc指令文本特征库无法读取--请检查ASM文件夹下的jcc指令.txt\n"},
      {u8"比较指令.txt", kDirectory, {"check"}, 1,
       u8"错误--比较指令文本特征库是一个文件夹--请检查ASM文件夹下的比较指令.txt\n"},
      {u8"精确注释库.txt", kRemoved, {"annotate", "--precise"}, 1, u8"精确注释不可用：ASM文件夹下没有精确注释库.txt\n"},
      {u8"精确注释库.txt", kDirectory, {"walk", "--precise"}, 1,
       u8"精确注释不可用：ASM文件夹下的精确注释库.txt是一个文件夹\n"},
      {u8"精确注释库.txt", kLinkLoop, {"check", "--precise"}, 1,
       u8"精确注释不可用：ASM文件夹下的精确注释库.txt无法读取\n"},
      {catalogue, kRemoved, {"check"}, 0, ""},
      {catalogue, kDirectory, {"check"}, 1, u8"错误--ASM文件夹下的API函数说明.txt是一个文件夹\n"},
      {catalogue, kLinkLoop, {"check"}, 1, u8"错误--ASM文件夹下的API函数说明.txt无法读取\n"},
      {catalogue, kRemoved, {"annotate", "--precise"}, 0, ""},
      {catalogue, kDirectory, {"annotate", "--precise"}, 0,
       u8"注意：ASM文件夹下的API函数说明.txt是一个文件夹，导入函数不加说明\n"},
      {catalogue, kLinkLoop, {"walk", "--precise"}, 0,
       u8"注意：ASM文件夹下的API函数说明.txt无法读取，导入函数不加说明\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + std::to_string(c.how) + " " + c.arguments[0]);
    const std::string path = PathOf(c.file);
    const std::string kept = ReadFile(path);
    std::filesystem::remove(path);
    if (c.how == kDirectory) std::filesystem::create_directory(path);
    if (c.how == kLinkLoop) std::filesystem::create_symlink(c.file, path);  // a link to itself
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--libraries", Folder()});
    if (c.arguments[0] != "check") arguments.push_back(listing);
    const ToolRun run = Quillet(arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    if (c.file != catalogue && c.status != 0) {
      EXPECT_EQ(run.out, "");
    }
    // The same message in code page 936.
    arguments.insert(arguments.begin() + 1, {"--encoding", "gbk"});
    EXPECT_EQ(Quillet(arguments).err, Gbk(c.err));
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary) << kept;
  }
}

// A file the user may not read. Root reads every file whatever its mode: then there is nothing to
// see here (the link loop above is the unreadable case that holds for root too).
TEST_F(QuilletLibraryFiles, AFileWithoutReadPermission) {
  if (geteuid() == 0) GTEST_SKIP() << "running as root, which reads a file of mode 000";
  chmod(PathOf(u8"mov指令.txt").c_str(), 0);
  const ToolRun run = Quillet({"annotate", "--libraries", Folder(), kSample});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, u8"错误--mov指令文本特征库无法读取--请检查ASM文件夹下的mov指令.txt\n");
  chmod(PathOf(u8"mov指令.txt").c_str(), 0644);
}

// The reproducers as a user types them, through a shell, with the program itself: its standard
// input and output are the process's own.
std::string ToolBesideTheTests() { return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "quillet").string(); }

struct ShellRun {
  int status;
  std::string out, err;
};

ShellRun Shell(const std::string& script, const TempFolder& folder) {
  const std::string out = folder.PathOf("shell.out"), err = folder.PathOf("shell.err");
  const std::string command = "bash -c '" + script + "' >" + out + " 2>" + err;
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
}

TEST(QuilletProgram, TheReproducers) {
  TempFolder folder;
  folder.MakeFolder("directory");
  const std::string q = ToolBesideTheTests() + " ";
  const std::string libraries = " --libraries " + kAsm + " ";
  const std::string precise = Quillet({"annotate", "--precise", "--libraries", kAsm, kSample}).out;
  ASSERT_FALSE(precise.empty());
  folder.Write("long.lst", LongListing());
  struct Case {
    std::string script;
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {q + "annotate --precise" + libraries + "<(cat " + kSample + ")", 0, precise, ""},
      {q + "annotate --precise" + libraries + "- < " + kSample, 0, precise, ""},
      {q + "annotate" + libraries + "- < " + folder.PathOf("directory"), 1, "",
       "quillet: cannot read standard input: it is a directory\n"},
      {q + "check" + libraries + "--listing - < " + folder.PathOf("directory"), 1, "",
       "quillet: cannot read standard input: it is a directory\n"},
      {q + "annotate" + libraries + kSample + " > /dev/full", 1, "",
       "quillet: cannot write standard output: No space left on device\n"},
      {q + "walk --precise" + libraries + kSample + " > /dev/full", 1, "",
       "quillet: cannot write standard output: No space left on device\n"},
      // A closed pipe, with SIGPIPE ignored as some shells and services leave it: a quiet end.
      {"trap \"\" PIPE; " + q + "annotate" + libraries + folder.PathOf("long.lst") +
           " | head -c 1 >/dev/null; exit ${PIPESTATUS[0]}",
       1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const ShellRun run = Shell(c.script, folder);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

}  // namespace
