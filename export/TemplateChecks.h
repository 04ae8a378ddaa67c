#pragma once
// The company's template check: every template in use (or the files named) loads with the
// company's settings and holds what the reports fill, each box on the page, each font drawable.
#include <functional>
#include <string>
#include <vector>

namespace bp::exporter {

// billprint-export --check-templates [FILE...]: one "FILE: ok" line per good template on
// stdout, one line per fault on stderr; kExitAllExported, or kExitBadOptions after a fault.
// Builds its own QGuiApplication.
int runTemplateCheck(const std::vector<std::string>& files);

// Runs work inside an offscreen QGuiApplication with the template fonts: empty, or the one line
// of the bp::Error that ended it.
std::string withTemplateFonts(const std::function<void()>& work);

// Before a batch starts its workers: the templates in use are loaded in a child process (the
// parent must not start Qt before it forks). Empty when they load; else the one line to show.
std::string templatesInUseFault();

}  // namespace bp::exporter
