/*
 * Names the output of each job from its file name and the output folder, and refuses the plan as
 * soon as a job has no usable name or shares one with an earlier job. A refused plan carries an
 * error and no jobs.
 */
#include "tools/export/ExportPlan.h"

#include <map>

namespace bp::exporter {

std::string fileStem(const std::string& path) {
    const auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    // A leading dot does not start an extension: ".job" stays whole, while "a.tar.gz" gives
    // "a.tar".
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

ExportPlan planExports(const ExportOptions& options) {
    ExportPlan plan;
    std::map<std::string, std::string> writerOf;  // output stem -> job file
    std::string dir = options.outputDir.empty() ? std::string(".") : options.outputDir;
    if (dir.back() != '/') dir += '/';
    for (const std::string& jobFile : options.jobFiles) {
        const std::string stem = fileStem(jobFile);
        if (stem.empty()) {
            plan.error = jobFile + ": no file name to name the output after";
            plan.jobs.clear();
            return plan;
        }
        const std::string outputStem = dir + stem;
        // emplace keeps the first entry, so the message can name the job that holds the stem;
        // a/x.txt and b/x.dat clash.
        auto [it, inserted] = writerOf.emplace(outputStem, jobFile);
        if (!inserted) {
            const std::string output =
                outputStem + (options.format == OutputFormat::Png ? "-N.png" : ".pdf");
            plan.error = jobFile + " and " + it->second + " would both write " + output;
            plan.jobs.clear();
            return plan;
        }
        plan.jobs.push_back({jobFile, outputStem});
    }
    return plan;
}

}  // namespace bp::exporter
