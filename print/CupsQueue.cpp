/*
 * Finds the CUPS destination a print would go to and refuses it early, with a thrown error, when
 * it cannot take jobs. Both entry points follow one path: connect, make sure the server answers at
 * all, look the destination up, then read its accepting-jobs option. The order matters, because a
 * failed lookup can only be read as "no such queue" once the server is known to answer. Only the
 * default lookup may end without a queue and without an error.
 */
#include "print/CupsQueue.h"

#include <cups/cups.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <strings.h>

#include "print/PrintServer.h"
#include "text/Error.h"
#include "text/Gbk.h"

namespace bp {
namespace {

struct DestinationFreer {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Destination = std::unique_ptr<cups_dest_t, DestinationFreer>;

[[noreturn]] void throwLastCupsError() { throwUtf8Message(cupsLastErrorString()); }

bool lpoptionsNamesDefault(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        // The prefix is 8 characters long and is matched in any case, so "default lab" counts,
        // while a bare "Default " naming no queue does not.
        if (line.size() > 8 && strncasecmp(line.c_str(), "Default ", 8) == 0) return true;
    }
    return false;
}

// A default chosen on this machine rather than by the server; CUPS reports a missing one
// just like a server without a default, so look at the same places it does.
bool defaultNamedLocally() {
    const char* lpdest = std::getenv("LPDEST");
    const char* printer = std::getenv("PRINTER");
    if (lpdest != nullptr && *lpdest != '\0') return true;
    // "lp" in PRINTER does not count as a choice of queue; in LPDEST any non-empty value does.
    if (printer != nullptr && *printer != '\0' && std::strcmp(printer, "lp") != 0) return true;
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        if (lpoptionsNamesDefault(std::string(home) + "/.cups/lpoptions")) return true;
    }
    const char* serverRoot = std::getenv("CUPS_SERVERROOT");
    return lpoptionsNamesDefault(std::string(serverRoot != nullptr ? serverRoot : "/etc/cups") +
                                 "/lpoptions");
}

// A missing option reads as empty, so requireAcceptingJobs refuses only a destination that
// explicitly says "false".
std::string option(const cups_dest_t& dest, const char* name) {
    const char* value = cupsGetOption(name, dest.num_options, dest.options);
    return value != nullptr ? value : "";
}

void requireAcceptingJobs(const cups_dest_t& dest) {
    // CUPS's own words for a job sent there.
    if (option(dest, "printer-is-accepting-jobs") == "false")
        throwUtf8Message(std::string("Destination \"") + dest.name + "\" is not accepting jobs.");
}

// libcups reports a lookup that got no answer like a server without that queue ("No default
// destination"), so ask the server a plain question first and tell the two apart.
void requireAnswer(http_t* http) {
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
    // cupsDoRequest frees the request itself, leaving only the response to delete. Any response
    // will do, even one saying there is no default: it proves the server answered.
    ipp_t* response = cupsDoRequest(http, request, "/");
    if (response != nullptr) {
        ippDelete(response);
        return;
    }
    if (httpError(http) != 0 || cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ||
        cupsLastError() == IPP_STATUS_ERROR_INTERNAL)
        throwNotAnswering();
    throwLastCupsError();
}

PrinterQueue queueOf(const cups_dest_t& dest) {
    return {dest.name, dest.instance != nullptr ? dest.instance : ""};
}

}  // namespace

QString PrinterQueue::qtPrinterName() const {
    QString qtName = QString::fromLocal8Bit(name);
    if (!instance.empty()) qtName += QLatin1Char('/') + QString::fromLocal8Bit(instance);
    return qtName;
}

std::optional<PrinterQueue> defaultPrinterQueue() {
    const PrintServerConnection http = connectToPrintServer();
    requireAnswer(http.get());
    const Destination dest(cupsGetNamedDest(http.get(), nullptr, nullptr));
    if (dest == nullptr) {
        // "Not found" means no default only if nothing local names one. With LPDEST set to a
        // deleted queue, the lookup fails the same way, and returning nothing would hide the stale
        // name.
        if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND && !defaultNamedLocally()) return std::nullopt;
        throwLastCupsError();
    }
    requireAcceptingJobs(*dest);
    return queueOf(*dest);
}

void checkPrinterQueue(const QString& qtPrinterName) {
    const QByteArray name = qtPrinterName.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    // Everything after the first slash is the instance: "lab/duplex" gives "lab" and "duplex". A
    // name without a slash gives an empty instance, passed on as null.
    const QByteArray instance = qtPrinterName.section(QLatin1Char('/'), 1).toLocal8Bit();
    const PrintServerConnection http = connectToPrintServer();
    requireAnswer(http.get());
    const Destination dest(
        cupsGetNamedDest(http.get(), name.constData(), instance.isEmpty() ? nullptr : instance.constData()));
    if (dest == nullptr) throwLastCupsError();
    requireAcceptingJobs(*dest);
}

}  // namespace bp
