/*
 * Stores a version of a sort as JSON and turns that JSON back into a recipe that can be built and
 * timed. BaselineSaver opens its files when constructed, fills them in save() and only then
 * commits them; its destructor clears up whatever was not committed. baselineRecipe goes the other
 * way: it reads the JSON, compares the machine and puts the source back on disk for recipeOf.
 * machineOf serves both sides, so the fields compared are made in the same way, and the keys that
 * recipeJson and save() write must stay those that baselineRecipe reads.
 */
#include "own/baselines.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "harness/door.h"
#include "platform/cpu.h"
#include "platform/input.h"
#include "platform/utc_time.h"
#include "reporting/folder.h"
#include "reporting/json.h"

namespace own {

namespace fs = std::filesystem;

namespace {

std::string baselinePath(const Options& options, const std::string& name) {
    return (fs::path(options.baselines) / (name + ".json")).string();
}

// The text at key of a baseline's JSON, or an Error naming the file.
std::string textOf(const Json& saved, const char* key, const std::string& path) {
    // A missing key and a value that is not a string end in the same message.
    if (!saved.contains(key) || !saved[key].is_string()) {
        throw Error(path + " is not a baseline: it has no \"" + key + "\"");
    }
    return saved[key].get<std::string>();
}

// Writes text into the file aside, or throws naming its destination.
void writeAside(const report::AsideFile& file, const std::string& text) {
    std::ofstream out(file.path(), std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the test, because the last buffered bytes may fail to be written only at the
    // close.
    out.close();
    if (!out) {
        throw Error("cannot write " + file.destination());
    }
}

}  // namespace

Json machineOf(const SortRecipe& recipe) {
    std::string flags;
    for (const std::string& flag : projectFlags()) {
        flags += (flags.empty() ? "" : " ") + flag;
    }
    // A library's compiler is not known, so a fixed text takes its place: two libraries agree on
    // this key, while a library and a built source differ.
    return {{"cpu_model", platform::cpuModel()},
            {"compiler_version", recipe.kind == Kind::library ? std::string("(a library)")
                                                              : compilerVersion(recipe.compiler)},
            {"flags", flags}};
}

Json recipeJson(const SortRecipe& recipe) {
    return {
        {"name", recipe.name},
        {"file", recipe.file},
        {"entry", recipe.symbol},
        {"template", recipe.isTemplate},
        {"compiler", recipe.compiler},
        {"compiler_version",
         recipe.kind == Kind::library ? Json(nullptr) : Json(compilerVersion(recipe.compiler))}};
}

// options is kept by reference and must outlive the saver. The recipe is moved into recipe_, so
// the body reads it from there.
BaselineSaver::BaselineSaver(const Options& options, SortRecipe recipe)
    : options_(options), recipe_(std::move(recipe)) {
    std::error_code error;
    if (!fs::exists(options.baselines, error)) {
        fs::create_directories(options.baselines, error);
        if (error) {
            throw Error("cannot make the baselines' folder " + options.baselines + ": " +
                        error.message());
        }
        // Set only when the folder was absent, so the destructor leaves a folder from an earlier
        // run alone.
        madeFolder_ = options.baselines;
    }
    try {
        // library_ stays null for a source, and save() takes that as the sign to put the text into
        // the JSON.
        if (recipe_.kind == Kind::library) {
            library_ = std::make_unique<report::AsideFile>(
                (fs::path(options.baselines) / (options.saveBaseline + ".so")).string());
        }
        json_ = std::make_unique<report::AsideFile>(baselinePath(options, options.saveBaseline));
    } catch (const report::Error& failure) {
        throw Error(std::string("cannot save the baseline: ") + failure.what());
    }
}

BaselineSaver::~BaselineSaver() {
    // Removes the files aside first, then the folder where this run made it and left it
    // empty.
    library_.reset();
    json_.reset();
    if (!saved_ && !madeFolder_.empty()) {
        std::error_code ignored;
        // Removing a folder that still holds files fails, which keeps them; the error is dropped
        // because a destructor must not throw.
        fs::remove(madeFolder_, ignored);
    }
}

void BaselineSaver::save(const Json& time) {
    Json saved = recipeJson(recipe_);
    saved["kind"] = recipe_.kind == Kind::c ? "c" : recipe_.kind == Kind::cxx ? "cxx" : "library";
    saved["extension"] = fs::path(recipe_.source).extension().string();
    std::string text;
    // For a library the source is the .so itself, so text then holds its bytes.
    if (!platform::readFile(recipe_.source, text)) {
        throw Error("cannot read " + recipe_.source);
    }
    if (library_) {
        saved["library"] = options_.saveBaseline + ".so";
        writeAside(*library_, text);
    } else {
        saved["source_text"] = text;
    }
    saved["machine"] = machineOf(recipe_);
    saved["saved"] = platform::utcTimestamp();
    saved["time_ms"] = time;
    // Both files are complete before either is committed, so a failed write leaves an earlier
    // baseline of this name untouched.
    writeAside(*json_, saved.dump(2) + "\n");
    // The library first, so that a baseline's JSON never names a library not there.
    if (library_) {
        library_->commit();
    }
    json_->commit();
    saved_ = true;
    std::fprintf(stderr, "%s\n",
                 harness::doorLine("saved the baseline " + options_.saveBaseline + " in " +
                                   json_->destination())
                     .c_str());
}

SortRecipe baselineRecipe(const Options& options, const SortRecipe& current, const WorkFolder& work,
                          Json& saved) {
    const std::string path = baselinePath(options, options.baseline);
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        throw Error("no baseline " + options.baseline + " (" + path + ")");
    }
    saved = report::readJsonFile(path);
    if (!saved.is_object() || !saved.contains("machine") || !saved["machine"].is_object()) {
        throw Error(path + " is not a baseline: it has no \"machine\"");
    }
    const Json here = machineOf(current);
    const Json& there = saved["machine"];
    if (!options.across) {
        for (const char* key : {"cpu_model", "compiler_version", "flags"}) {
            // A key absent from the saved machine reads as null, which never equals the text here,
            // so such a baseline is refused too.
            if (there.value(key, Json()) != here[key]) {
                throw Error("the baseline " + options.baseline + " was saved with " + key + " " +
                            there.value(key, Json()).dump() + ", and this run has " +
                            here[key].dump() + ": times across them tell nothing of the change " +
                            "(--across compares them anyway)");
            }
        }
    }
    const std::string entry = textOf(saved, "entry", path);
    fs::path copy;
    if (textOf(saved, "kind", path) == "library") {
        // Only the last part of the stored path is used, so the library is looked for in the
        // baselines' folder and nowhere else.
        copy = fs::path(options.baselines) / fs::path(textOf(saved, "library", path)).filename();
    } else {
        // The extension is kept because recipeOf tells C from C++ by it: entry quick with ".cpp"
        // becomes baseline/quick.cpp in the work folder.
        copy = fs::path(work.path()) / "baseline" / (entry + textOf(saved, "extension", path));
        fs::create_directories(copy.parent_path());
        writeWhole(copy.string(), textOf(saved, "source_text", path));
    }
    // buildLibraries names its files after the recipe, so the suffix keeps quick_baseline's files
    // apart from those of a current version called quick.
    SortRecipe recipe = recipeOf(copy.string(), entry, textOf(saved, "name", path) + "_baseline",
                                 saved.value("template", false), textOf(saved, "compiler", path));
    // Changes only what messages call the version; recipe.source still points at the copy to
    // build.
    recipe.file = "baseline " + options.baseline + " (" + textOf(saved, "file", path) + ")";
    return recipe;
}

}  // namespace own
