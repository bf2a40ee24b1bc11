/*
 * Takes a sort from the user's file to a function that can be called. recipeOf checks the file and
 * its names, buildLibraries compiles the sort with a generated wrapper and links one library per
 * layout, and loadSort opens a library and hands back its table of entry points. The wrapper's
 * text and loadSort meet in that table, so its version and field order must match on both sides. A
 * recipe that is already a library skips the build, and its function is looked up by name. Build
 * steps that fail throw an Error; after a failed compile of the user's source, whyNotBuilt runs
 * further compiles to find which cause to name.
 */
#include "own/build.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/code_layout.h"
#include "platform/process.h"

namespace own {

namespace fs = std::filesystem;

namespace {

// The names it passes are pasted into generated code and into file names. quick_2 passes; an empty
// text, 2quick and my-sort do not. The ranges are spelled out so that the locale has no say.
bool isIdentifier(const std::string& text) {
    if (text.empty() || (text[0] >= '0' && text[0] <= '9')) {
        return false;
    }
    for (const char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_')) {
            return false;
        }
    }
    return true;
}

// Splits at white space, a run of it counting as one break. Quotes mean nothing here, so a flag
// cannot contain a space.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;) {
        out.push_back(word);
    }
    return out;
}

void writeFile(const fs::path& path, const std::string& text) { writeWhole(path.string(), text); }

// Runs a step of the build; false with the tool's first complaint in reason.
bool tryStep(const std::vector<std::string>& arguments, std::string& reason) {
    std::string output;
    return platform::runProgram(arguments, output, reason);
}

// Runs a step of the build, or throws naming it with the tool's first complaint.
void runStep(const std::vector<std::string>& arguments, const std::string& what) {
    std::string reason;
    if (!tryStep(arguments, reason)) {
        throw Error("cannot " + what + ": " + reason);
    }
}

// The entry that the tool looks for in the source, in words.
std::string entryLookedFor(const SortRecipe& recipe) {
    return recipe.isTemplate ? "a type " + recipe.symbol +
                                   " whose call operator template sorts (T* a, int32_t n, "
                                   "Less less) by less"
                             : "a function void " + recipe.symbol + "(int32_t* a, int32_t n)";
}

// Why the source, or the tool's code around it, did not compile, in one line: the source's
// own complaint where it does not compile alone; that it defines no such entry where a
// call of the entry on int32_t alone does not compile; and the compiler's complaint about
// the entry's other instances otherwise. common is the compile command without its files;
// base names the files made beside the library.
std::string whyNotBuilt(const SortRecipe& recipe, const std::vector<std::string>& common,
                        const std::string& base, const std::string& reason) {
    // Made absolute so that the path handed to the compiler does not hang on a search relative to
    // some folder.
    const std::string source = fs::absolute(recipe.source).string();
    const bool c = recipe.kind == Kind::c;
    std::vector<std::string> alone = common;
    alone.insert(alone.end(), {"-x", c ? "c" : "c++", c ? "-std=c17" : "-std=c++20", "-I",
                               headerFolder(), "-fsyntax-only", source});
    std::string complaint;
    if (!tryStep(alone, complaint)) {
        return "cannot compile " + recipe.file + ": " + complaint;
    }
    // Stays false for C: if the source compiles alone, what failed in the build was the added line
    // that takes the entry's address.
    bool defined = false;
    if (!c) {
        const std::string call = base + "-call.cpp";
        writeFile(call,
                  "#include <cstdint>\n#include <functional>\n"
                  "void sortbench_own_call(std::int32_t* a, std::int32_t n) { " +
                      (recipe.isTemplate ? recipe.symbol + "{}(a, n, std::less<std::int32_t>{});"
                                         : recipe.symbol + "(a, n);") +
                      " }\n");
        std::vector<std::string> probe = common;
        // -include puts the whole source ahead of the call, so the entry is declared by the time
        // the call is compiled.
        probe.insert(probe.end(), {"-std=c++20", "-include", source, "-fsyntax-only", call});
        defined = tryStep(probe, complaint);
    }
    if (!defined) {
        return recipe.file + " defines no " + (recipe.isTemplate ? "template " : "") + "entry '" +
               recipe.symbol + "': it looked for " + entryLookedFor(recipe) +
               (recipe.symbolGiven ? ", as --entry names it"
                                   : ", named after the file (--entry=NAME names another)");
    }
    // The entry exists and works on int32_t, so the complaint quoted is the one from the full
    // build, not from the probes, which passed.
    return "cannot compile the entry of " + recipe.file +
           (recipe.isTemplate ? " on every element type: " : ": ") + reason;
}

// The code that puts the user's entry behind SORTBENCH_OWN_ENTRY. The user's C++ source
// comes in by -include, so that no path is ever written into code.
std::string wrapperSource(const SortRecipe& recipe) {
    std::string s =
        "#include <cstdint>\n#include <functional>\n#include <string>\n"
        "#include \"own/entry.h\"\n";
    // A C source is compiled into an object of its own, so the wrapper needs a declaration, with C
    // linkage to match the unmangled name. A C++ source is already in the same translation unit.
    if (recipe.kind == Kind::c) {
        s += "extern \"C\" void " + recipe.symbol + "(std::int32_t* a, std::int32_t n);\n";
    }
    s += "namespace {\n";
    if (recipe.isTemplate) {
        // Each of the template's instances over one element type, sorting by <.
        const auto instance = [&](const std::string& function, const std::string& type) {
            // For entry quick, instance("sortInt64", "std::int64_t") gives: void
            // sortInt64(std::int64_t* a, std::int32_t n) { quick{}(a, n,
            // std::less<std::int64_t>{}); }.
            return "void " + function + "(" + type + "* a, std::int32_t n) { " + recipe.symbol +
                   "{}(a, n, std::less<" + type + ">{}); }\n";
        };
        // TYPED and ENTRY are filled by position, so the order of the functions in them must
        // follow the fields of their structs. declaresStable gives false where the entry's type
        // has no is_stable, so the member is optional for the user.
        s += instance("sortInts", "std::int32_t") + instance("sortCounted", "CountedKey") +
             instance("sortInt64", "std::int64_t") + instance("sortDouble", "double") +
             instance("sortText", "std::string") + instance("sortRecord64", "types::Record64") +
             instance("sortRecord256", "types::Record256") +
             instance("sortCountedMoves", "Counted<std::int32_t>") +
             instance("sortAdversary", "AdversaryKey") +
             "template <typename E> constexpr bool declaresStable() {\n"
             "    if constexpr (requires { E::is_stable; }) { return E::is_stable; }\n"
             "    else { return false; }\n}\n"
             "constexpr SortbenchOwnTyped TYPED = {sortInt64, sortDouble, sortText, "
             "sortRecord64, sortRecord256, sortCountedMoves, sortAdversary};\n"
             "constexpr SortbenchOwnEntry ENTRY = {SORTBENCH_OWN_VERSION, sortInts, sortCounted, "
             "declaresStable<" +
             recipe.symbol + ">() ? 1 : 0, &TYPED};\n";
    } else {
        // The nulls tell callers that there is no counting instance and no typed table;
        // childAdversary tests for them before it runs anything.
        s += "void sortInts(std::int32_t* a, std::int32_t n) { " + recipe.symbol + "(a, n); }\n" +
             "constexpr SortbenchOwnEntry ENTRY = {SORTBENCH_OWN_VERSION, sortInts, nullptr, 0, "
             "nullptr};\n";
    }
    // The build hides symbols by default, so this function is marked visible for loadSort to find
    // it. It returns the address of a constant with static storage, which holds as long as the
    // library is loaded.
    s += "}  // namespace\n"
         "extern \"C\" __attribute__((visibility(\"default\"))) const SortbenchOwnEntry* "
         "sortbench_own_entry() { return &ENTRY; }\n";
    return s;
}

}  // namespace

// Settles everything about the sort that can be checked without running a compiler, and throws on
// the first thing wrong. An empty symbol, name or compiler means its default.
SortRecipe recipeOf(const std::string& file, const std::string& symbol, const std::string& name,
                    bool isTemplate, const std::string& compiler) {
    SortRecipe recipe;
    recipe.file = file;
    recipe.source = file;
    // The kind rests on the extension alone, compared exactly: .CPP is refused.
    const std::string extension = fs::path(file).extension().string();
    if (extension == ".c") {
        recipe.kind = Kind::c;
    } else if (extension == ".cc" || extension == ".cpp" || extension == ".cxx") {
        recipe.kind = Kind::cxx;
    } else if (extension == ".so") {
        recipe.kind = Kind::library;
    } else {
        throw Error(file + ": not a C source (.c), a C++ source (.cc, .cpp, .cxx) or a shared " +
                    "library (.so)");
    }
    std::error_code error;
    // With an error code passed, a path that cannot be examined gives false rather than an
    // exception, and so the same message.
    if (!fs::is_regular_file(file, error)) {
        throw Error(file + ": no such file");
    }
    // sorts/quick.cpp gives the entry quick. A file called my-sort.cpp gives my-sort, which is no
    // identifier, so it needs --entry.
    recipe.symbol = symbol.empty() ? fs::path(file).stem().string() : symbol;
    recipe.symbolGiven = !symbol.empty();
    if (!isIdentifier(recipe.symbol)) {
        throw Error("the sort's entry '" + recipe.symbol +
                    "' is not a C identifier: name it with --entry=NAME");
    }
    // Defaults to the entry, so it must come after the symbol is settled.
    recipe.name = name.empty() ? recipe.symbol : name;
    if (!isIdentifier(recipe.name)) {
        throw Error("the sort's name '" + recipe.name + "' is not a C identifier");
    }
    if (isTemplate && recipe.kind != Kind::cxx) {
        throw Error(file + ": a template entry is C++ source");
    }
    recipe.isTemplate = isTemplate;
    recipe.compiler = compiler.empty() ? defaultCompiler() : compiler;
    return recipe;
}

std::string defaultCompiler() { return SORTBENCH_OWN_COMPILER; }

std::string headerFolder() {
    std::error_code error;
    // Goes up from the executable's folder: PREFIX/bin/sortbench-own leads to
    // PREFIX/share/sortbench/include. Where own/entry.h is not there, the source tree's folder set
    // at build time is used.
    const fs::path installed =
        fs::path(platform::ownExecutable("sortbench-own")).parent_path().parent_path() / "share" /
        "sortbench" / "include";
    if (fs::is_regular_file(installed / "own" / "entry.h", error)) {
        return installed.string();
    }
    return SORTBENCH_OWN_SOURCE_DIR;
}

std::vector<std::string> projectFlags() { return words(SORTBENCH_OWN_FLAGS); }

bool canShuffleSections() { return !platform::sectionShuffler().empty(); }

// Returns one path per layout, in the order of layouts. The code is compiled once and only the
// link is repeated, so the libraries hold the same compiled sort and differ in how it is laid out.
std::vector<std::string> buildLibraries(const SortRecipe& recipe,
                                        const std::vector<unsigned>& layouts,
                                        const std::string& dir,
                                        const std::function<void()>& linked) {
    if (recipe.kind == Kind::library) {
        // A finished library cannot be linked again, so every layout gets the same file, and
        // linked is not called.
        return std::vector<std::string>(layouts.size(), recipe.source);
    }
    const std::string compiler = platform::findProgram(recipe.compiler);
    if (compiler.empty()) {
        throw Error("no compiler '" + recipe.compiler + "' on PATH");
    }
    fs::create_directories(dir);
    const fs::path base = fs::path(dir) / recipe.name;
    std::vector<std::string> common = {compiler};
    for (const std::string& flag : projectFlags()) {
        common.push_back(flag);
    }
    // -pipe: no temporary file of the compiler's own, which an interruption could leave.
    for (const char* flag : {"-fPIC", "-fvisibility=hidden", "-ffunction-sections", "-pipe"}) {
        // -ffunction-sections gives each function a section of its own, which a link can then move
        // separately; hidden visibility leaves the tool's entry function as the exported one.
        common.push_back(flag);
    }
    const std::string wrapper = base.string() + "-entry.cpp";
    const std::string wrapperObject = base.string() + "-entry.o";
    const std::string source = fs::absolute(recipe.source).string();
    // The objects every layout links: a C source's own and the entry; a C++ source comes
    // into the entry's object whole.
    std::vector<std::string> objects;
    writeFile(wrapper, wrapperSource(recipe));
    std::vector<std::string> compileWrapper = common;
    compileWrapper.insert(compileWrapper.end(),
                          {"-std=c++20", "-I", headerFolder(), "-c", wrapper, "-o", wrapperObject});
    if (recipe.kind == Kind::cxx) {
        // The first element is the compiler itself, so the options go in after it.
        compileWrapper.insert(compileWrapper.begin() + 1, {"-include", source});
        std::string reason;
        if (!tryStep(compileWrapper, reason)) {
            throw Error(whyNotBuilt(recipe, common, base.string(), reason));
        }
    } else {
        // The source's object, with a line after it that takes the entry's address as the
        // tool calls it: where that line alone fails, the source defines no such entry.
        const std::string userObject = base.string() + "-sort.o";
        const std::string probe = base.string() + "-sort.c";
        writeFile(probe,
                  "#include <stdint.h>\nstatic void (*const sortbench_own_entry_of_source)("
                  "int32_t*, int32_t) __attribute__((unused)) = " +
                      recipe.symbol + ";\n");
        // A function with other parameters is only a warning for some C compilers;
        // -Werror=incompatible-pointer-types makes it fail here instead of being called wrongly
        // later.
        std::vector<std::string> compileUser = common;
        compileUser.insert(compileUser.end(),
                           {"-x", "c", "-std=c17", "-Werror=incompatible-pointer-types", "-include",
                            source, "-c", probe, "-o", userObject});
        std::string reason;
        if (!tryStep(compileUser, reason)) {
            throw Error(whyNotBuilt(recipe, common, base.string(), reason));
        }
        // This wrapper holds no text of the user's but the entry's name, so a failure here is
        // reported as it is, without whyNotBuilt's probes.
        runStep(compileWrapper, "compile the entry of " + recipe.file);
        objects.push_back(userObject);
    }
    objects.push_back(wrapperObject);
    std::vector<std::string> libraries;
    for (const unsigned layout : layouts) {
        // Name quick and layout 3 give quick-3.so, and below quick-pad-3.s.
        const std::string library = base.string() + "-" + std::to_string(layout) + ".so";
        // Every symbol defined at the link (-z defs): a source that calls what it does not
        // define fails here, in one line, rather than when the library is loaded.
        std::vector<std::string> link = {compiler, "-shared", "-fPIC", "-Wl,-z,defs"};
        // Layout 0 is the plain link, with no padding and no shuffling. For others the pad stands
        // ahead of the objects on the command line.
        if (layout != 0) {
            const std::string pad = base.string() + "-pad-" + std::to_string(layout) + ".s";
            writeFile(pad, platform::layoutPadAssembly(layout));
            link.push_back(pad);
            for (const std::string& flag : platform::shuffleFlags(layout)) {
                link.push_back(flag);
            }
        }
        link.insert(link.end(), objects.begin(), objects.end());
        link.insert(link.end(), {"-o", library});
        runStep(link, "link " + recipe.file);
        libraries.push_back(library);
        // An empty std::function throws when called, so callers may pass none.
        if (linked) {
            linked();
        }
    }
    return libraries;
}

// The module is kept beside the entry because the entry's pointers lead into the library and hold
// only while it is loaded.
std::unique_ptr<LoadedSort> loadSort(const SortRecipe& recipe, const std::string& library) {
    auto loaded = std::make_unique<LoadedSort>();
    std::string error;
    loaded->module = platform::Module::open(library, error);
    if (!loaded->module) {
        throw Error("cannot load " + library + ": " + error);
    }
    if (recipe.kind == Kind::library) {
        void* sort = loaded->module->symbol(recipe.symbol.c_str());
        if (sort == nullptr) {
            throw Error(library + " defines no entry '" + recipe.symbol +
                        "': it looked for an exported function void " + recipe.symbol +
                        "(int32_t* a, int32_t n) with C linkage");
        }
        // A symbol carries no type, so the cast relies on the function having the signature that
        // the message above names. The table is made here in the form a built library would
        // return, with nulls for what a bare function cannot offer.
        loaded->entry = {SORTBENCH_OWN_VERSION,
                         reinterpret_cast<void (*)(std::int32_t*, std::int32_t)>(sort), nullptr, 0,
                         nullptr};
        return loaded;
    }
    void* entry = loaded->module->symbol(SORTBENCH_OWN_ENTRY);
    if (entry == nullptr) {
        throw Error(library + " was not built by sortbench-own: it has no " SORTBENCH_OWN_ENTRY);
    }
    const SortbenchOwnEntry* e = reinterpret_cast<SortbenchOwnEntryFunction>(entry)();
    // Checked before the table is copied, since another version may lay out the fields after it
    // differently.
    if (e->version != SORTBENCH_OWN_VERSION) {
        throw Error(library + " was built by another version of sortbench-own");
    }
    loaded->entry = *e;
    return loaded;
}

// Writes a hidden file beside the destination and renames it into place, so a reader sees the old
// content or the new, never half: out/a.json goes through out/.a.json.partial. Sharing the folder
// keeps the rename within one file system.
void writeWhole(const std::string& path, const std::string& text) {
    const fs::path to(path);
    std::string name = ".";
    name += to.filename().string();
    name += ".partial";
    const fs::path partial = to.parent_path() / name;
    std::FILE* out = std::fopen(partial.string().c_str(), "wb");
    if (out == nullptr) {
        throw Error("cannot write " + path + ": " + std::strerror(errno));
    }
    // Cleared so that a value found later comes from the write or the flush.
    errno = 0;
    bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // The call stands before written in the condition, so that it runs even when the write already
    // failed; the same goes for fclose.
    written = std::fflush(out) == 0 && written;
    // Saved before fclose, which may change errno.
    const int why = errno;
    written = std::fclose(out) == 0 && written;
    std::error_code error;
    if (!written) {
        fs::remove(partial, error);
        throw Error("cannot write " + path + ": " +
                    (why != 0 ? std::strerror(why) : "write error"));
    }
    fs::rename(partial, to, error);
    if (error) {
        // Copied first, because the remove below reuses error.
        const std::string reason = error.message();
        fs::remove(partial, error);
        throw Error("cannot write " + path + ": " + reason);
    }
}

// Gives the first line of what the compiler prints for --version, or the name as given where it is
// not found or fails. It does not throw for these, so a recorded version may be no more than the
// name.
std::string compilerVersion(const std::string& compiler) {
    std::string output;
    std::string reason;
    const std::string path = platform::findProgram(compiler);
    if (path.empty() || !platform::runProgram({path, "--version"}, output, reason)) {
        return compiler;
    }
    return output.substr(0, output.find('\n'));
}

}  // namespace own
