#pragma once
// One document handed to a CUPS queue as a PDF job: Create-Job with the print choices as job
// options, then the PDF as the job's only document. The connection is the one opened before
// the run, so a server lost since then is named as lost, not as never reached.
#include <functional>
#include <string>
#include <string_view>

#include "print/PrintChoices.h"
#include "print/PrintServer.h"

namespace bp {

// Asked between the chunks sent; true discards the job.
using StopRequest = std::function<bool()>;

// Message of a run stopped with "Cancel" (GBK).
inline constexpr const char* kPrintingCancelledMessage = "Printing was cancelled";

class CupsJob {
public:
    // Opens the connection to the print server; throws bp::Error when it cannot be reached.
    CupsJob();

    // Throws bp::Error with CUPS's message when the queue refuses the job, naming the server
    // when it was lost, and kPrintingCancelledMessage (after cancelling the job at the server)
    // when stopRequested says so before the last byte was sent. Returns the job's number.
    int submit(const QString& qtPrinterName, const std::string& titleUtf8, const PrintChoices& choices,
               std::string_view pdf, const StopRequest& stopRequested);

private:
    std::string failureMessage() const;
    // Both cancel the job at the server when it was created (jobId not 0), then throw.
    [[noreturn]] void fail(const std::string& queue, int jobId);
    [[noreturn]] void cancel(const std::string& queue, int jobId);
    void cancelAtServer(const std::string& queue, int jobId);

    std::string server_;
    PrintServerConnection http_;
};

}  // namespace bp
