/*
 * Links builds again in freshly drawn code layouts, so that each process of a run can have copies
 * of its own. The constructor reads the builds that are link recipes and makes temporary folders
 * beside them; other builds are passed through unchanged. link draws a seed for each process and
 * recipe, settles the file names, runs the links on several threads and returns once they have all
 * ended. release deletes one process's files early, and the destructor removes the folders with
 * whatever is left, so linked files must not be needed after that.
 */
#include "matrix/layouts.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "harness/door.h"
#include "platform/code_layout.h"
#include "platform/interrupt.h"
#include "platform/process.h"

namespace matrix {

namespace fs = std::filesystem;

namespace {

// The seeds of the layouts, as sortbench-own compare draws its own.
constexpr unsigned MAX_SEED = 0x7fffffffU;

// A new folder of the run's beside file, or throws naming where it could not be made.
std::string runFolder(const fs::path& beside) {
    std::random_device seed;
    const fs::path base = fs::absolute(beside).parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = base / (".sortbench-matrix-layouts-" + std::to_string(seed()));
        std::error_code error;
        // create_directory returns false for a folder that already exists, so only one made by
        // this very call is accepted. This matters because the folder is later deleted with all
        // its contents.
        if (fs::create_directory(candidate, error)) {
            return candidate.string();
        }
    }
    throw harness::Failure("cannot make a folder for the layouts of " + beside.string() + " in " +
                           base.string());
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open or write leaves the stream in a failed state, so this one check covers
    // opening, writing and flushing.
    if (!out.flush()) {
        throw harness::Failure("cannot write " + path);
    }
}

}  // namespace

bool isRecipe(const std::string& path) { return fs::path(path).extension() == RECIPE_EXTENSION; }

std::vector<std::string> readRecipe(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw harness::Failure("cannot read the link recipe " + path +
                               " (the build of matrix/ writes it beside the module)");
    }
    std::string line;
    if (!std::getline(in, line) || line != RECIPE_HEADER) {
        throw harness::Failure(path + " is not a module's link recipe");
    }
    // Each line is one argument and is not split, so an argument with spaces stays whole. The
    // first is the program to run, and link puts its own arguments between that and the rest.
    std::vector<std::string> command;
    while (std::getline(in, line)) {
        if (line.empty()) {
            continue;
        }
        // A response file is removed once its link has run: the recipe would name nothing.
        if (line[0] == '@') {
            throw harness::Failure(path + " links through a response file, which is gone");
        }
        command.push_back(line);
    }
    if (command.size() < 2) {
        throw harness::Failure(path + " names no link");
    }
    return command;
}

Layouts::Layouts(std::vector<std::pair<std::string, std::string>> builds)
    : builds_(std::move(builds)) {
    const std::string shuffler = platform::sectionShuffler();
    shuffles_ = !shuffler.empty();
    // Recipes from the same folder share one temporary folder; the build's index in the file names
    // keeps their outputs apart.
    std::map<std::string, std::string> folderOf;  // a recipe's folder: one of the run's
    try {
        for (std::size_t b = 0; b < builds_.size(); ++b) {
            const std::string& file = builds_[b].second;
            if (!isRecipe(file)) {
                continue;
            }
            std::vector<std::string> command = readRecipe(file);
            const std::string beside = fs::absolute(file).parent_path().string();
            if (folderOf.count(beside) == 0) {
                const std::string folder = runFolder(file);
                // Recorded as soon as it exists, so that the handler below removes it if a later
                // step throws.
                folders_.push_back(folder);
                folderOf[beside] = folder;
                if (shuffles_) {
                    // The drivers find lld through -fuse-ld=lld under its own name, which a
                    // cross driver looks for in its folders of programs alone (-B).
                    std::error_code error;
                    fs::create_directory(fs::path(folder) / "lld", error);
                    // The target is made absolute because a relative one would be looked up from
                    // the link's own folder.
                    fs::create_symlink(fs::absolute(shuffler), fs::path(folder) / "lld" / "ld.lld",
                                       error);
                    if (error) {
                        throw harness::Failure("cannot name lld in " + folder + ": " +
                                               error.message());
                    }
                }
            }
            recipes_.push_back({b, std::move(command), folderOf[beside]});
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the folders are
        // removed here.
        for (const std::string& folder : folders_) {
            std::error_code error;
            fs::remove_all(folder, error);
        }
        throw;
    }
}

Layouts::~Layouts() {
    for (const std::string& folder : folders_) {
        std::error_code error;
        fs::remove_all(folder, error);
    }
}

std::vector<ProcessBuilds> Layouts::link(std::size_t count, std::mt19937_64& draw) {
    struct Job {
        std::size_t process;  // of the count
        const Recipe* recipe;
        unsigned seed;
        std::string library;
        std::string pad;
    };
    // Every process starts with the builds as given; only the paths of recipe builds are replaced
    // below.
    std::vector<ProcessBuilds> processes(count, ProcessBuilds{builds_, {}, {}});
    std::vector<Job> jobs;
    for (std::size_t p = 0; p < count; ++p) {
        for (const Recipe& recipe : recipes_) {
            // Seeds are drawn here, before a thread starts, in order of process and recipe. Which
            // thread takes which job therefore has no effect on the layouts.
            const unsigned seed = std::uniform_int_distribution<unsigned>(1, MAX_SEED)(draw);
            const std::string stem = (fs::path(recipe.folder) / (std::to_string(linked_ + p) + "-" +
                                                                 std::to_string(recipe.build)))
                                         .string();
            jobs.push_back({p, &recipe, seed, stem + ".so", stem + ".s"});
            ProcessBuilds& process = processes[p];
            process.builds[recipe.build].second = stem + ".so";
            process.layouts.emplace_back(builds_[recipe.build].first, seed);
            process.files.push_back(stem + ".so");
            process.files.push_back(stem + ".s");
        }
    }
    // Keeps the file names of later calls distinct: after a first call for 3 processes, the next
    // one starts at "3-0.so" for build 0.
    linked_ += count;

    // Each job links one build in one layout; the first failure stops the jobs not yet
    // begun, and is said once every link that runs has ended.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::vector<std::string> failures(jobs.size());
    const auto work = [&] {
        // The shared counter hands each job to one thread alone, so each entry of failures has a
        // single writer and needs no lock. It is read only after the threads are joined.
        for (std::size_t j = next++; j < jobs.size() && !stop; j = next++) {
            const Job& job = jobs[j];
            try {
                writeFile(job.pad, platform::layoutPadAssembly(job.seed));
                const std::vector<std::string>& recipe = job.recipe->command;
                std::vector<std::string> command = {recipe.front(), job.pad};
                if (shuffles_) {
                    command.push_back("-B" + (fs::path(job.recipe->folder) / "lld").string() + "/");
                    for (const std::string& flag : platform::shuffleFlags(job.seed)) {
                        command.push_back(flag);
                    }
                }
                command.insert(command.end(), recipe.begin() + 1, recipe.end());
                command.insert(command.end(), {"-o", job.library});
                std::string output;
                std::string reason;
                if (!platform::runProgram(command, output, reason)) {
                    failures[j] = "cannot link " + builds_[job.recipe->build].first +
                                  "'s module in the layout of seed " + std::to_string(job.seed) +
                                  ": " + reason;
                    stop = true;
                }
            } catch (const platform::Interrupted&) {
                // No failure text is kept, as the check after the join reports the interruption.
                // An exception that left the thread's function would end the program.
                stop = true;
            } catch (const std::exception& error) {
                failures[j] = error.what();
                stop = true;
            }
        }
    };
    {
        std::vector<std::jthread> threads;
        for (std::size_t t = 0; t < std::min(LINKS_AT_ONCE, jobs.size()); ++t) {
            threads.emplace_back(work);
        }
    }  // every link has ended here
    const auto failed = [&] {
        for (const ProcessBuilds& process : processes) {
            release(process);
        }
    };
    // Checked ahead of the failures, so that a link which broke off during an interruption is not
    // reported as the cause.
    if (platform::interruption() != 0) {
        failed();
        platform::throwIfInterrupted();
    }
    // The failure thrown is the first in job order, which need not be the first that happened.
    for (const std::string& failure : failures) {
        if (!failure.empty()) {
            failed();
            throw harness::Failure(failure);
        }
    }
    return processes;
}

void Layouts::release(const ProcessBuilds& process) {
    for (const std::string& file : process.files) {
        std::error_code error;
        // Errors are ignored, so this also works for a process whose links failed or never began
        // and whose files may not exist.
        fs::remove(file, error);
    }
}

}  // namespace matrix
