// The stand-in tunnel core, installed as `xray` in a test's program folder (and by the run script
// when the client runs against the stand-in backend). It makes no tunnel.
//
// On every start it appends one JSON line to `xray.runs.jsonl` beside itself:
//   {"pid": n, "argv": [...arguments...], "cwd": "...", "config": "<text of the -c file>" | null}
// then opens the log file named by the configuration's log.output (if any) and runs a script:
// the file `xray.script` beside it, else the environment variable FAKE_CORE_SCRIPT, else the
// default "log fake core started", "out fake core started, no tunnel is made", "hang".
//
// Script lines (texts accept the escapes \t, \n and \\):
//   out TEXT        TEXT and a line break on standard output
//   err TEXT        TEXT and a line break on standard error
//   out-hex HEX     raw bytes on standard output (no line break), e.g. "out-hex d0"
//   err-hex HEX     raw bytes on standard error
//   log TEXT        TEXT and a line break appended to the configured log
//   sleep MS        pause
//   wait-file NAME  wait until NAME exists beside the program (a test's cue), then go on
//   wait-read out|err
//                   wait until the reader of standard output / error has read every byte written
//                   so far (the stream is a pipe; anything else goes on at once): what is written
//                   next reaches the reader in a read of its own
//   exit CODE       exit with CODE
//   hang            run until killed
// The end of the script is a hang. The process dies with its parent (PR_SET_PDEATHSIG), so a
// failed test never leaves a core running.

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <limits.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string selfFolder()
{
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string path = n > 0 ? std::string(buffer, size_t(n)) : std::string(".");
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string readFile(const std::string& path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    ok = bool(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char c = text[++i];
            out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string fromHex(const std::string& hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

void writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return;
        done += size_t(n);
    }
}

// Waits until the pipe on fd holds no unread bytes (FIONREAD answers for either end of a pipe).
void waitUntilRead(int fd)
{
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode))
        return;
    int unread = 0;
    while (ioctl(fd, FIONREAD, &unread) == 0 && unread > 0)
        usleep(1'000);
}

[[noreturn]] void hang()
{
    for (;;)
        pause();
}

} // namespace

int main(int argc, char** argv)
{
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        return 3; // the parent is already gone

    const std::string folder = selfFolder();

    std::string configPath;
    nlohmann::json record;
    record["pid"] = int(getpid());
    record["argv"] = nlohmann::json::array();
    for (int i = 1; i < argc; ++i) {
        record["argv"].push_back(argv[i]);
        if (std::string(argv[i]) == "-c" && i + 1 < argc)
            configPath = argv[i + 1];
    }
    char cwd[PATH_MAX];
    record["cwd"] = getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string();

    std::string logPath;
    bool configRead = false;
    const std::string configText = configPath.empty() ? std::string() : readFile(configPath, configRead);
    record["config"] = configRead ? nlohmann::json(configText) : nlohmann::json(nullptr);
    if (configRead) {
        const auto config = nlohmann::json::parse(configText, nullptr, false);
        if (config.is_object() && config.contains("log") && config["log"].is_object()
            && config["log"].contains("output") && config["log"]["output"].is_string())
            logPath = config["log"]["output"].get<std::string>();
    }
    {
        std::ofstream runs(folder + "/xray.runs.jsonl", std::ios::app);
        runs << record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    }

    bool scriptRead = false;
    std::string script = readFile(folder + "/xray.script", scriptRead);
    if (!scriptRead) {
        const char* env = std::getenv("FAKE_CORE_SCRIPT");
        script = env ? env : "log fake core started\nout fake core started, no tunnel is made\nhang\n";
    }

    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto space = line.find(' ');
        const std::string command = line.substr(0, space);
        const std::string argument = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (command == "out")
            writeAll(1, unescape(argument) + "\n");
        else if (command == "err")
            writeAll(2, unescape(argument) + "\n");
        else if (command == "out-hex")
            writeAll(1, fromHex(argument));
        else if (command == "err-hex")
            writeAll(2, fromHex(argument));
        else if (command == "log" && !logPath.empty()) {
            std::ofstream log(logPath, std::ios::app | std::ios::binary);
            log << unescape(argument) << "\n";
        } else if (command == "sleep")
            usleep(useconds_t(std::stoi(argument)) * 1000);
        else if (command == "wait-file") {
            while (access((folder + "/" + argument).c_str(), F_OK) != 0)
                usleep(10'000);
        } else if (command == "wait-read")
            waitUntilRead(argument == "err" ? 2 : 1);
        else if (command == "exit")
            return std::stoi(argument);
        else if (command == "hang")
            hang();
    }
    hang();
}
