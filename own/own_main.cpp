// sortbench-own: a user's own sort, checked, placed among the classics and compared with
// another version of itself (docs/own.md). Every sort is built by the project's compiler
// and flags into a shared library (own/build.h), or taken as the library given, and runs
// only in processes of this program's own: the check (own/check.h), the timed rounds
// (own/rounds.h) and the sweeps. The door (harness/door.h) gives its help, its one line and
// status for a failure, and its clean end on an interruption: every child ended, every
// temporary folder removed by its owner, every earlier report and baseline as it was.

#include <string>
#include <string_view>
#include <vector>

#include "harness/door.h"
#include "own/adversary.h"
#include "own/command_line.h"
#include "own/tool.h"
#include "platform/descendants.h"
#include "platform/interrupt.h"
#include "platform/process.h"

namespace own {

namespace {

// The processes that answer their parent alone, each by the flag that starts it.
struct Child {
    std::string_view flag;
    int (*run)(const std::vector<std::string>& arguments);
};
constexpr Child CHILDREN[] = {{"--child-check", childCheck},
                              {"--child-sweep", childSweep},
                              {"--child-types", childTypes},
                              {"--child-adversary", childAdversary},
                              {"--child-rounds", childRounds}};

int run(const std::vector<std::string>& arguments, const char* argv0) {
    for (const Child& child : CHILDREN) {
        if (!arguments.empty() && arguments[0] == child.flag) {
            // Its parent's interruption ends it at once.
            platform::defaultInterrupts();
            return child.run(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
        }
    }
    // A compiler's driver that an interruption ends leaves its own children to this
    // process, which ends them before it exits (platform/descendants.h).
    platform::adoptOrphans();
    Options options = parse(arguments);
    options.self = platform::ownExecutable(argv0);
    if (options.command == "check") {
        return checkCommand(options);
    }
    if (options.command == "compare") {
        return compareCommand(options);
    }
    return placeCommand(options);
}

}  // namespace

}  // namespace own

int main(int argc, char** argv) {
    static const std::string usage = own::usageText();
    const int status = harness::runDoor(
        {own::PROGRAM, usage.c_str()}, argc, argv,
        [&](const std::vector<std::string>& arguments) { return own::run(arguments, argv[0]); });
    platform::endChildren();
    return status;
}
