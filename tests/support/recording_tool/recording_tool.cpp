// The recording stand-in for the system's own tools: one program installed (as links) under the
// names netsh, taskkill, tasklist and reg in a test's tool folder. Every run appends one JSON line
// to `commands.jsonl` in that folder:
//   {"tool": "<name it was started as>", "args": [...]}
// and then answers as scripted by files beside it: `<name>.out` is printed on standard output,
// `<name>.err` on standard error, and `<name>.exit` holds the exit code (0 when absent).

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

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
    {
        std::ofstream log(folder + "/commands.jsonl", std::ios::app);
        log << record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    }

    std::string text;
    if (readFile(folder + "/" + name + ".out", text))
        std::cout << text << std::flush;
    if (readFile(folder + "/" + name + ".err", text))
        std::cerr << text << std::flush;
    int code = 0;
    if (readFile(folder + "/" + name + ".exit", text))
        code = std::atoi(text.c_str());
    return code;
}
