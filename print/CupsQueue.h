#pragma once
// What CUPS says about the queue a print goes to, asked before a run starts. The messages are
// CUPS's own (as GBK), or name the server.
#include <QString>
#include <optional>
#include <string>

namespace bp {

struct PrinterQueue {
    std::string name;
    std::string instance;  // an lpoptions instance; usually empty

    // The name Qt Print Support knows the destination by: "name" or "name/instance".
    QString qtPrinterName() const;
};

// The CUPS default destination, or nothing when the server answers and has no default.
// Throws bp::Error when the server cannot be reached, when a default named on this machine
// (LPDEST, PRINTER, lpoptions) names a queue that no longer exists, or when the default queue
// refuses jobs. A stopped queue that still accepts jobs passes: CUPS holds its jobs.
std::optional<PrinterQueue> defaultPrinterQueue();

// The same checks for a queue chosen by name ("name" or "name/instance").
void checkPrinterQueue(const QString& qtPrinterName);

}  // namespace bp
