/*
 * Pairs each job file with an output stem and refuses the whole batch when outputs clash.
 * planExports builds the stems first and finds two jobs with the same one by comparing strings;
 * then outputOverJobFile looks at what is on disk and compares files by identity, so links and
 * other spellings of a path are caught too. A refusal leaves an error text and an empty job list.
 * The disk is only read here.
 */
#include "export/ExportPlan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <map>
#include <optional>
#include <set>
#include <utility>

#include "text/FileNameText.h"

namespace bp::exporter {
namespace {

using FileId = std::pair<dev_t, ino_t>;

// The files a path reaches: its own entry and, through a symbolic link, the file it names.
std::set<FileId> filesAt(const std::string& path) {
    // A plain file gives the same pair from both calls and the set keeps one; a symbolic link
    // gives its own and its target's, a dangling link only its own. A path with nothing there
    // gives an empty set, so an output that does not exist yet matches no job file.
    std::set<FileId> ids;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) ids.insert({info.st_dev, info.st_ino});
    if (::stat(path.c_str(), &info) == 0) ids.insert({info.st_dev, info.st_ino});
    return ids;
}

std::string refusedReplacing(const std::string& output, const ExportJob& writer, const std::string& jobFile) {
    return displayFileName(output) + ", the output of " + displayFileName(writer.jobFile) +
           ", would replace the job file " + displayFileName(jobFile);
}

// The job file at one of `output`'s files, if any.
std::optional<std::string> jobFileAt(const std::string& output,
                                     const std::map<FileId, std::string>& jobFiles) {
    for (const FileId& id : filesAt(output))
        if (auto found = jobFiles.find(id); found != jobFiles.end()) return found->second;
    return std::nullopt;
}

// PDF: DIR/stem.pdf. PNG: every DIR/stem-N.png there is, since a re-export removes the pages
// beyond its new count.
std::string outputOverJobFile(const ExportPlan& plan, const ExportOptions& options, const std::string& dir) {
    std::map<FileId, std::string> jobFiles;
    // When two job paths reach one file, emplace keeps the first, which is then the name the
    // refusal shows.
    for (const ExportJob& job : plan.jobs)
        for (const FileId& id : filesAt(job.jobFile)) jobFiles.emplace(id, job.jobFile);
    if (jobFiles.empty()) return {};
    if (options.format == OutputFormat::Pdf) {
        // Each output is held against the job files of the whole batch, not just its own job's.
        for (const ExportJob& job : plan.jobs) {
            const std::string output = job.outputStem + ".pdf";
            if (auto input = jobFileAt(output, jobFiles)) return refusedReplacing(output, job, *input);
        }
        return {};
    }
    std::map<std::string, const ExportJob*> jobOfStem;
    // planExports has refused duplicate stems by now, so no job is dropped here. The pointers hold
    // because the plan's jobs do not change during the search.
    for (const ExportJob& job : plan.jobs) jobOfStem.emplace(job.outputStem, &job);
    DIR* stream = ::opendir(dir.c_str());
    if (!stream) return {};  // made later: nothing in it yet
    std::string refusal;
    while (const dirent* entry = ::readdir(stream)) {
        const std::optional<PngPageName> page = parsePngPageName(entry->d_name);
        if (!page) continue;
        // The keys begin with the same dir, slash included, so "a-2.png" in "out/" is looked up as
        // "out/a".
        const auto writer = jobOfStem.find(dir + page->stem);
        if (writer == jobOfStem.end()) continue;
        const std::string output = dir + entry->d_name;
        if (auto input = jobFileAt(output, jobFiles)) {
            refusal = refusedReplacing(output, *writer->second, *input);
            // Leaves by break, not return, so that the directory stream is closed.
            break;
        }
    }
    ::closedir(stream);
    return refusal;
}

}  // namespace

std::string fileStem(const std::string& path) {
    const auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // "in/a.tar.gz" gives "a.tar". A dot in first place starts no extension, so ".job" stays
    // whole; "in/" gives an empty stem, which planExports refuses.
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

std::string pngPageName(const std::string& stem, int page) {
    return stem + "-" + std::to_string(page) + ".png";
}

std::optional<PngPageName> parsePngPageName(std::string_view name) {
    constexpr std::string_view kExtension = ".png";
    if (name.size() <= kExtension.size() || !name.ends_with(kExtension)) return std::nullopt;
    name.remove_suffix(kExtension.size());
    // The last dash counts, since a stem may hold dashes itself: "a-1-2.png" is page 2 of "a-1".
    const auto dash = name.find_last_of('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string_view digits = name.substr(dash + 1);
    // Nine digits stay below the limit of a 32-bit int, so stoi below cannot throw.
    constexpr std::size_t kMaxDigits = 9;
    if (digits.empty() || digits.size() > kMaxDigits || digits.front() == '0' ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return PngPageName{std::string(name.substr(0, dash)), std::stoi(std::string(digits))};
}

ExportPlan planExports(const ExportOptions& options) {
    ExportPlan plan;
    std::map<std::string, std::string> writerOf;  // output stem -> job file
    std::string dir = options.outputDir.empty() ? std::string(".") : options.outputDir;
    if (dir.back() != '/') dir += '/';
    for (const std::string& jobFile : options.jobFiles) {
        const std::string stem = fileStem(jobFile);
        if (stem.empty()) {
            plan.error = displayFileName(jobFile) + ": no file name to name the output after";
            plan.jobs.clear();
            return plan;
        }
        const std::string outputStem = dir + stem;
        // On a duplicate, emplace leaves the earlier entry and returns it, so the message can name
        // both: "in/x.a" and "old/x.b" share the stem "x".
        auto [it, inserted] = writerOf.emplace(outputStem, jobFile);
        if (!inserted) {
            const std::string output = outputStem + (options.format == OutputFormat::Png ? "-N.png" : ".pdf");
            plan.error = displayFileName(jobFile) + " and " + displayFileName(it->second) +
                         " would both write " + displayFileName(output);
            plan.jobs.clear();
            return plan;
        }
        plan.jobs.push_back({jobFile, outputStem});
    }
    // Waits until all the stems are known, because one job's output may be a later job's input.
    plan.error = outputOverJobFile(plan, options, dir);
    if (!plan.error.empty()) plan.jobs.clear();
    return plan;
}

}  // namespace bp::exporter
