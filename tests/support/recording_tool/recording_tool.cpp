// The recording stand-in for the system's own tools: one program installed (as links) under the
// names netsh, taskkill, tasklist, reg and schtasks (and cmd where a test needs it) in a test's
// tool folder. Every run appends one JSON line to `commands.jsonl` in that folder:
//   {"tool": "<name it was started as>", "args": [...], "cwd": "<its working folder>"}
// with "env": {name: value} added when variables whose names begin with "ZANTO_" (or the
// hand-over's ComSpec and PSModulePath) are set.
// and then answers as scripted by files beside it: `<name>.out` is printed on standard output,
// `<name>.err` on standard error, and `<name>.exit` holds the exit code (0 when absent).
//
// `<name>.fail` scripts failures of single runs: each line is "<exit code> <text>", and a run whose
// arguments (joined by blanks) contain text exits with that code and changes nothing. The code
// "hang" instead makes the change and then never ends (until killed).
//
// Started as netsh it also keeps a small firewall: `advfirewall firewall add rule name=<n> ...`
// adds a rule to `netsh.rules` (one name a line), `delete rule name=<n>` removes every rule of that
// name (exit 1 when there was none, as netsh does), `show rule name=<n>` exits 0 only when one
// exists, and `interface ipv6 set state <s>` writes s to `netsh.ipv6`.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <unistd.h>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool readFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

std::vector<std::string> readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

constexpr int kHang = -2;

// The exit code of a scripted failure for these arguments, kHang, or -1.
int scriptedFailure(const std::string& path, const std::string& joined)
{
    for (const std::string& line : readLines(path)) {
        const auto blank = line.find(' ');
        if (blank != std::string::npos && joined.find(line.substr(blank + 1)) != std::string::npos)
            return line.substr(0, blank) == "hang" ? kHang : std::atoi(line.substr(0, blank).c_str());
    }
    return -1;
}

int netsh(const std::string& folder, const std::vector<std::string>& args)
{
    const std::string rulesPath = folder + "/netsh.rules";
    auto is = [&](std::size_t i, const char* word) { return args.size() > i && args[i] == word; };
    if (is(0, "interface") && is(1, "ipv6") && is(2, "set") && is(3, "state") && args.size() > 4) {
        std::ofstream(folder + "/netsh.ipv6") << args[4] << "\n";
        return 0;
    }
    if (!(is(0, "advfirewall") && is(1, "firewall") && is(3, "rule") && args.size() > 4 && args[4].rfind("name=", 0) == 0))
        return 0;
    const std::string name = args[4].substr(5);
    std::vector<std::string> rules = readLines(rulesPath);
    const auto count = std::count(rules.begin(), rules.end(), name);
    if (is(2, "add")) {
        std::ofstream(rulesPath, std::ios::app) << name << "\n";
        return 0;
    }
    if (is(2, "show")) {
        std::cout << (count ? "Rule Name: " + name + "\n" : "No rules match the specified criteria.\n");
        return count ? 0 : 1;
    }
    if (is(2, "delete")) {
        std::erase(rules, name);
        std::ofstream out(rulesPath, std::ios::trunc);
        for (const std::string& rule : rules)
            out << rule << "\n";
        std::cout << (count ? "Deleted " + std::to_string(count) + " rule(s).\n" : "No rules match the specified criteria.\n");
        return count ? 0 : 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string self = argv[0];
    const auto slash = self.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : self.substr(0, slash);
    std::string name = slash == std::string::npos ? self : self.substr(slash + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0)
        name.resize(name.size() - 4);

    nlohmann::json record;
    record["tool"] = name;
    record["args"] = nlohmann::json::array();
    for (int i = 1; i < argc; ++i)
        record["args"].push_back(argv[i]);
    if (char* cwd = getcwd(nullptr, 0)) {
        record["cwd"] = std::string(cwd);
        std::free(cwd);
    }
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        const auto equals = entry.find('=');
        const std::string name = entry.substr(0, equals);
        if ((name.rfind("ZANTO_", 0) == 0 || name == "ComSpec" || name == "PSModulePath") && equals != std::string::npos)
            record["env"][entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    {
        std::ofstream log(folder + "/commands.jsonl", std::ios::app);
        log << record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    }

    std::vector<std::string> args(argv + 1, argv + argc);
    std::string joined;
    for (const std::string& a : args)
        joined += (joined.empty() ? "" : " ") + a;
    const int failure = scriptedFailure(folder + "/" + name + ".fail", joined);
    if (failure >= 0)
        return failure;
    const int modelled = name == "netsh" ? netsh(folder, args) : 0;
    while (failure == kHang)
        pause();

    std::string text;
    if (readFile(folder + "/" + name + ".out", text))
        std::cout << text << std::flush;
    if (readFile(folder + "/" + name + ".err", text))
        std::cerr << text << std::flush;
    int code = modelled;
    if (readFile(folder + "/" + name + ".exit", text))
        code = std::atoi(text.c_str());
    return code;
}
