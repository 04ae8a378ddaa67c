#include "print/CupsJob.h"

#include <algorithm>

#include "text/Error.h"
#include "text/SystemMessage.h"

namespace bp {
namespace {

constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;

class JobOptions {
public:
    explicit JobOptions(const PrintChoices& choices) {
        // One copy, no page range, set or order: the document holds the chosen pages, in the
        // chosen order, as many times as chosen; a queue's own default must not multiply them.
        add("copies", "1");
        add("sides", sidesOf(choices.duplex));
        add("media", QPageSize::key(choices.paper).toStdString());
        add("media-source", "auto");
    }
    ~JobOptions() { cupsFreeOptions(count_, options_); }
    JobOptions(const JobOptions&) = delete;
    JobOptions& operator=(const JobOptions&) = delete;

    int count() const { return count_; }
    cups_option_t* options() const { return options_; }

private:
    static const char* sidesOf(Duplex duplex) {
        switch (duplex) {
        case Duplex::LongEdge: return "two-sided-long-edge";
        case Duplex::ShortEdge: return "two-sided-short-edge";
        case Duplex::None: break;
        }
        return "one-sided";
    }
    void add(const char* name, const std::string& value) {
        count_ = cupsAddOption(name, value.c_str(), count_, &options_);
    }

    int count_ = 0;
    cups_option_t* options_ = nullptr;
};

// libcups reports a connection that broke as "service unavailable" or an HTTP error, with the
// system's message.
bool serverLost(http_t* http) {
    return cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || httpError(http) != 0;
}

// libcups may keep the last request's "successful-ok" when the connection broke after it.
std::string lossMessage(http_t* http) {
    const char* message = cupsLastErrorString();
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE && message != nullptr && *message != '\0')
        return message;
    if (httpError(http) != 0) return systemMessage(httpError(http));
    return "the connection was closed";
}

}  // namespace

CupsJob::CupsJob() : server_(printServerAddress()), http_(connectToPrintServer()) {}

int CupsJob::submit(const QString& qtPrinterName, const std::string& titleUtf8, const PrintChoices& choices,
                    std::string_view pdf, const StopRequest& stopRequested) {
    // An instance ("name/instance") is a set of options on the client: the queue is the name.
    const std::string queue = qtPrinterName.section(QLatin1Char('/'), 0, 0).toLocal8Bit().toStdString();
    const JobOptions options(choices);
    const int jobId =
        cupsCreateJob(http_.get(), queue.c_str(), titleUtf8.c_str(), options.count(), options.options());
    if (jobId == 0) fail(queue, jobId);
    if (cupsStartDocument(http_.get(), queue.c_str(), jobId, titleUtf8.c_str(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        fail(queue, jobId);
    for (std::size_t at = 0; at < pdf.size(); at += kChunkBytes) {
        if (stopRequested && stopRequested()) cancel(queue, jobId);
        const std::size_t length = std::min(kChunkBytes, pdf.size() - at);
        if (cupsWriteRequestData(http_.get(), pdf.data() + at, length) != HTTP_STATUS_CONTINUE)
            fail(queue, jobId);
    }
    if (stopRequested && stopRequested()) cancel(queue, jobId);
    if (cupsFinishDocument(http_.get(), queue.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE) fail(queue, jobId);
    return jobId;
}

std::string CupsJob::failureMessage() const {
    if (serverLost(http_.get()))
        return "Lost the print server \"" + server_ + "\" while printing: " + lossMessage(http_.get());
    return cupsLastErrorString();
}

void CupsJob::fail(const std::string& queue, int jobId) {
    const std::string message = failureMessage();
    // A job created and cut off mid-send would stay held, empty, in the queue.
    if (jobId != 0) cancelAtServer(queue, jobId);
    throwUtf8Message(message);
}

void CupsJob::cancel(const std::string& queue, int jobId) {
    cancelAtServer(queue, jobId);
    throw Error(kPrintingCancelledMessage);
}

void CupsJob::cancelAtServer(const std::string& queue, int jobId) {
    // The document may still be open on our connection, so the job cannot print; drop that
    // request and cancel the job on a connection of its own.
    // A server that cannot be reached any more has lost the job with the connection.
    http_.reset();
    try {
        const PrintServerConnection other = connectToPrintServer();
        cupsCancelJob2(other.get(), queue.c_str(), jobId, 0);
    } catch (const Error&) {
    }
}

}  // namespace bp
