// Runs a program as a child and collects what it printed.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testing_support {

struct Result {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or -1 when the child did not exit normally
};

// `env` is added to this process's environment; an empty value removes the variable.
Result run(const std::string& program, const std::vector<std::string>& args,
           const std::map<std::string, std::string>& env = {});

// A fresh folder under the system's temporary directory, removed by the destructor.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// The processes this one started whose command name is `name`, by number;
// with `argument`, only those whose command line holds it.
std::vector<int> children_named(const std::string& name, const std::string& argument = "");

// What a process (0: this one) has used so far, as /proc tells it.
struct ProcessUse {
    double cpu = 0;  // seconds, user and system
    double resident_mb = 0;
    double proportional_mb = 0;  // its pages, those shared split among their users
    double private_mb = 0;       // pages no other process maps
    double wakeups = 0;          // voluntary context switches
    int descriptors = 0;
};
ProcessUse process_use(int pid = 0);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);

}  // namespace testing_support
